// The messages of a network match (docs/protocol.md): one line of words each, read and written
// here for the server and the game alike. The reader is strict: every message has one way to
// be written, so what it accepts it writes back byte for byte, and anything else is refused
// with a short reason, never read halfway.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace salvo::net {

inline constexpr int kProtocolVersion = 1;
/// The longest message, in bytes; the WebSocket's frame limit is the same.
inline constexpr std::size_t kMaxMessageBytes = 1024;
/// Passes are numbered from 0; at 60 a second this lasts 19 days.
inline constexpr int64_t kMaxPass = 99'999'999;
/// Every 60th pass (60, 120, ...) each game sends the digest of its match after that pass.
inline constexpr int64_t kDigestEvery = 60;
/// A match's length, as `start` gives it: ten minutes, or shorter for a test build.
inline constexpr int kMatchSecondsMax = 600;
/// An order names one to six robots, each 0 to 5, none twice.
inline constexpr int kRobotsPerSide = 6;

enum class Side : uint8_t { blue, red };
std::string_view SideName(Side side);
Side Other(Side side);

/// One command of a pass. `order`: the robots, in the order given, go to the world point.
struct Command {
    enum class Kind : uint8_t { order, pause, resume };
    Kind kind = Kind::order;
    std::vector<uint8_t> robots;  ///< order only
    int32_t x = 0, y = 0;         ///< order only: whole world pixels, -32768 to 32767
    bool operator==(const Command&) const = default;
};

/// Every message, from either end. Which fields a kind uses is said beside each kind.
struct Message {
    enum class Kind : uint8_t {
        // client to server
        hello,   ///< number: version; text: what the client is ("desktop", "page")
        host,    ///<
        join,    ///< text: the code
        pass,    ///< pass, commands (and from the server: side, the side that sent them)
        digest,  ///< pass, digest: the match's digest after that pass's step
        end,     ///< pass, digest: the match ended in that pass with that digest
        ping,    ///< number: the sender's own
        again,   ///<
        leave,   ///<
        // server to client
        welcome,  ///< number: version
        hosted,   ///< text: the code
        start,    ///< number: seed; side: the receiver's; seconds: the match's length
        desync,   ///< pass
        pong,     ///< number: the ping's
        peerRtt,  ///< number: the other side's round trip to the server, in milliseconds
        ended,    ///< text: why; with "forfeit" and "left" the side it names
        refused,  ///< text: why
    };
    Kind kind = Kind::host;
    int64_t pass = 0;
    uint64_t number = 0;
    uint64_t digest = 0;
    int seconds = 0;
    std::optional<Side> side;
    std::string text;
    std::vector<Command> commands;
    bool operator==(const Message&) const = default;
};

/// What reading a line gave: the message, or why it is refused (a short phrase, plain ASCII,
/// no words of the line in it, fit for a WebSocket close reason).
struct Parsed {
    std::optional<Message> message;
    std::string error;
};

/// A message a client sends / a message the server sends. Each refuses the other's kinds.
Parsed ParseClientMessage(std::string_view line);
Parsed ParseServerMessage(std::string_view line);
/// The line of a message (either direction), as the readers above read it.
std::string Format(const Message& message);

/// Commands, on their own: the words after `pass P` (and `pass P SIDE`). Empty text: no
/// commands.
std::optional<std::vector<Command>> ParseCommands(std::string_view text, std::string* error);
std::string FormatCommands(const std::vector<Command>& commands);

/// One command's words, as both a pass message and a recording's line write them: the name,
/// and for an order its robots and point. What the two read otherwise is said here.
struct CommandReading {
    /// A recording's line also reads a point written with zeros before its digits ("007")
    /// or as "-0", as it always has; the protocol writes each number one way only.
    bool paddedNumbers = false;
    /// The words are one command's, all of them (a recording's line cuts its commands at
    /// " ; " first): a word after the command is a fault, found before the others.
    bool wholeCommand = false;
};

/// Why the words are no command, and the word at fault.
struct CommandFault {
    enum class Kind : uint8_t {
        name,        ///< no command is named `word`
        wordCount,   ///< the command `word` lacks words (an order its robots, x and y) or,
                     ///< with wholeCommand, has words after it
        robot,       ///< `word`, between commas, is no robot 0 to 5
        robotTwice,  ///< `word` is a robot the order names already
        x,           ///< `word` is no whole number -32768 to 32767
        y,           ///< the same for y
    };
    Kind kind = Kind::name;
    std::string_view word;
};

/// The command that `words` start with and how many words it takes, or why there is none.
struct CommandRead {
    std::optional<Command> command;
    std::size_t words = 0;
    CommandFault fault;
};
CommandRead ReadCommand(std::span<const std::string_view> words, CommandReading reading);

/// Whether the pass is one whose digest is sent (60, 120, ...).
inline bool IsDigestPass(int64_t pass) {
    return pass > 0 && pass % kDigestEvery == 0;
}
/// The digest as sixteen lower-case hex digits, as recordings write it.
std::string DigestHex(uint64_t digest);

}  // namespace salvo::net
