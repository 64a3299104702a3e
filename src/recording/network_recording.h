// The recording of a match in lockstep with another game, as both games and the match server
// write it (docs/protocol.md, "The server's recording"): the seed, "versus", the length, then
// each pass's commands of both sides, a digest every 60 passes and the line saying how the
// match ended. Nothing of the window: the replay steps the passes as the games did.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "match/side.h"

namespace salvo::recording {

inline constexpr std::string_view kVersus = "versus";

class NetworkRecorder {
  public:
    /// Writes through `append`, which gives back why it could not (and is not called again
    /// after that). `local` is the side of the game that records: the replay sees the match
    /// from there. The head goes at once.
    NetworkRecorder(std::function<std::optional<std::string>(std::string_view)> append,
                    uint32_t seed, int matchSeconds, Side local);

    /// Pass `pass` was stepped with these commands (the protocol's text, "" for none), and,
    /// on every 60th pass, the match's digest after it.
    void Pass(int64_t pass, std::string_view blue, std::string_view red, uint64_t digest);
    /// The match reached its end in pass `pass`; the last line.
    void End(int64_t pass, uint64_t digest);
    /// The match broke off after pass `pass` for `why` (forfeit-blue, forfeit-red, desync,
    /// server-closing); the last line.
    void Stop(int64_t pass, std::string_view why);

    /// Why the file could not be written whole; none while it could.
    const std::optional<std::string>& Failure() const { return failure_; }

  private:
    void Write(const std::string& lines);
    std::function<std::optional<std::string>(std::string_view)> append_;
    std::optional<std::string> failure_;
    bool finished_ = false;
};

}  // namespace salvo::recording
