// salvo-server's command line: a table of options, the parser and its --help text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace salvo::server {

/// The port salvo-server listens on unless told otherwise.
inline constexpr uint16_t kDefaultPort = 7460;

struct ServerOptions {
    bool help = false;
    bool version = false;
    std::string address = "127.0.0.1";  ///< where to listen; 0.0.0.0 or :: for every address
    uint16_t port = kDefaultPort;       ///< 0: a free port, said on the standard output
    std::string instance = "a";         ///< the name codes begin with; unique behind a proxy
    std::string recordings;             ///< the recordings' folder; empty: none kept
    uint64_t recordingsMaxBytes = uint64_t{1024} << 20;
    std::string site;  ///< a folder served over HTTP GET; empty: none
    int maxConnections = 4096;
    int64_t silenceMs = 10'000;  ///< a connection silent this long is closed (its side forfeits)
    int64_t helloMs = 5'000;     ///< the time to ask for the WebSocket and to say hello
    int matchSeconds = 600;      ///< the length `start` gives (a test build plays shorter)
};

struct ParsedServerOptions {
    ServerOptions options;
    std::string error;  ///< empty when the arguments are good
    bool Ok() const { return error.empty(); }
};

/// The arguments after the program's name: "--name VALUE" or "--name=VALUE".
ParsedServerOptions ParseServerOptions(std::span<const char* const> arguments);
std::string ServerUsageText();
std::string ServerVersionText();

}  // namespace salvo::server
