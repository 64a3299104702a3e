// Where the game's network matches meet: the server --server names, or, without one, a server
// of the game's own that the host starts on its local network. The code of a match on such a
// server names where it is (net::LanInstance), so the friend's game finds it from the code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/message_link.h"

namespace salvo::program {

class OwnServer;

class ServerLinks {
  public:
    /// `server`: --server's address, "" for none; `listen`: where the game's own server
    /// listens ("" for every address of this machine); `matchSeconds`: its matches' length.
    ServerLinks(std::string server, std::string listen, int matchSeconds);
    ~ServerLinks();
    ServerLinks(const ServerLinks&) = delete;
    ServerLinks& operator=(const ServerLinks&) = delete;

    /// A connection for hosting (`code` empty) or joining `code`; none with `why`.
    std::unique_ptr<platform::MessageLink> Open(const std::string& code, std::string& why);

  private:
    std::string server_;
    std::string listen_;
    int matchSeconds_;
    std::unique_ptr<OwnServer> own_;
};

}  // namespace salvo::program
