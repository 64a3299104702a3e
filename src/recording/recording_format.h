// The words of a recorded match, shared by the recorder that writes it and the replay that
// reads it. A recording is plain text, one item per line, in the order the game met them:
//
//   salvo-recording 3                 the version line
//   seed 2718281828                   the random source's seed
//   title clock 40 57x2 74            clock readings; "57x2" is 57 read twice
//   title start                       the player asks the loop: start, quit, halt, again
//   12 blue order 0,2,5 431 120       a side's commands in the pass they were applied (0 is
//   12 blue pause ; resume            the first of the match), as docs/protocol.md writes them
//   13 camera 50 0                    where the player looked from this pass on
//   13 help on                        the controls' help over the standing match (on, off)
//   60 digest 0123456789abcdef        the match's digest at the event pump of every 60th pass
//   3620 unload                       a notification of the window: paint or unload
//   3620 end 0123456789abcdef         the match's digest once the window has unloaded
//
// Recordings of versions 1 and 2 hold the notifications instead of commands and requests
// ("12 keydown 80", "12 move 1 0 320 200", "12 focuslost", ...), which the replay hands to the
// input rules that made the commands; their digest covers the window's view of the match too.
//
// The last line says how the game ended. "end DIGEST" alone: the window closed (Esc, its close
// button, the session); a word after the digest names a signal that closed it. A recording
// that breaks off before the game's end closes with "stop WHY" instead, where the game was:
//
//   3620 end 0123456789abcdef hangup  closed by SIGHUP (also "terminated", "interrupted")
//   1830 stop display-lost            the display went away (also "write-failed", "error")
//   1830 stop network-match           the title began a network match, which has a file of
//                                     its own
//
// A network match's recording (version 3, docs/protocol.md) has no clock, title or window:
//
//   salvo-recording 3
//   seed 2718281828
//   versus red                        a game's own, seen from its side; the server's: "versus"
//   match-seconds 600
//   61 blue order 0,1 800 640         both sides' commands of a pass, blue's line first
//   61 red pause
//   120 digest 0123456789abcdef       the match's digest after every 60th pass's step
//   36060 end 0123456789abcdef        played to its end; or "1830 stop forfeit-red" (also
//                                     "forfeit-blue", "desync", "server-closing",
//                                     "connection-lost", "write-failed")
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "input/loop_flags.h"

namespace salvo::recording {

/// The first line: this word and the version. 1: the match alone, as 1.0.0 played it; 2: the
/// match with the player's loop around it (pauses, the window's focus, play again), which the
/// replay must play the same way; 3: the same game, kept as the commands of the
/// match, the requests of the loop and the camera instead of the notifications, digesting the
/// match alone.
inline constexpr std::string_view kVersionWord = "salvo-recording";
inline constexpr int kPlainVersion = 1;
inline constexpr int kLoopVersion = 2;
inline constexpr int kCommandsVersion = 3;
/// What the game records now.
inline constexpr int kCurrentVersion = kCommandsVersion;
inline constexpr std::string_view kSeed = "seed";
/// After the seed, in a recording of version 2 made by a test build whose matches are shorter
/// than ten minutes: "match-seconds 20". The replay plays its matches as long.
inline constexpr std::string_view kMatchSeconds = "match-seconds";
/// A match's length in seconds: ten minutes, and what a test build may make shorter.
inline constexpr int kMatchSecondsMax = 600;
/// What a recording's first lines say: its version, the random source's seed and, for a test
/// build's short matches, their length.
struct RecordingHead {
    RecordingHead(uint32_t seed, int version = kPlainVersion, int matchSeconds = kMatchSecondsMax)
        : seed(seed), version(version), matchSeconds(matchSeconds) {}
    uint32_t seed = 0;
    int version = kPlainVersion;
    int matchSeconds = kMatchSecondsMax;
};
inline constexpr std::string_view kTitle = "title";  ///< the pass label before the match
inline constexpr std::string_view kClock = "clock";
inline constexpr std::string_view kDigest = "digest";
inline constexpr std::string_view kEnd = "end";
inline constexpr std::string_view kStop = "stop";
inline constexpr char kRepeat = 'x';  ///< "57x3": the same reading three times

inline constexpr std::string_view kKeyDown = "keydown";
inline constexpr std::string_view kKeyPress = "keypress";
inline constexpr std::string_view kMove = "move";
inline constexpr std::string_view kDown = "down";
inline constexpr std::string_view kUp = "up";
inline constexpr std::string_view kClick = "click";
inline constexpr std::string_view kPaint = "paint";
inline constexpr std::string_view kUnload = "unload";
inline constexpr std::string_view kFocusLost = "focuslost";  ///< only in recordings of version 2

// Version 3: after the pass, a side's word ("blue", "red") and its commands; a request of the
// loop; the camera; the help.
inline constexpr std::string_view kCamera = "camera";
inline constexpr std::string_view kHelp = "help";
inline constexpr std::string_view kHelpOn = "on";
inline constexpr std::string_view kHelpOff = "off";
struct LoopWord {
    input::LoopRequest request;
    std::string_view word;
};
inline constexpr std::array<LoopWord, 4> kLoopWords = {{
    {input::LoopRequest::Start, "start"},
    {input::LoopRequest::Quit, "quit"},
    {input::LoopRequest::Halt, "halt"},
    {input::LoopRequest::Again, "again"},
}};

/// How the game ended, as the recording's last line tells.
enum class Ending {
    Closed,          ///< "end DIGEST": the window closed; a network match: it was played to its end
    Hangup,          ///< "end DIGEST hangup": SIGHUP, the terminal went away
    Terminated,      ///< "end DIGEST terminated": SIGTERM
    Interrupted,     ///< "end DIGEST interrupted": SIGINT, Ctrl+C
    DisplayLost,     ///< "stop display-lost": the connection to the display broke
    WriteFailed,     ///< "stop write-failed": the file could not be written on
    Failed,          ///< "stop error": an error ended the game
    NetworkMatch,    ///< "stop network-match": the title began a network match, recorded apart
    ForfeitBlue,     ///< "stop forfeit-blue": in a network match, blue left, was silent or cheated
    ForfeitRed,      ///< "stop forfeit-red": the same of red
    Desync,          ///< "stop desync": the two games' digests (or ends) differed
    ServerClosing,   ///< "stop server-closing": the match server stopped
    ConnectionLost,  ///< "stop connection-lost": the game lost its match server without a word
};

/// Which recordings may end with a word: a game's own (versions 1 to 3), a network match's
/// (a "versus" line after the seed), or both.
enum class EndsWhere { Game, Network, Both };

struct EndingWord {
    Ending ending;
    std::string_view word;  ///< empty for Closed, which has none
    bool replayable;        ///< an "end" line with the final digest; otherwise a "stop" line
    EndsWhere where;
};
inline constexpr std::array<EndingWord, 13> kEndings = {{
    {Ending::Closed, "", true, EndsWhere::Both},
    {Ending::Hangup, "hangup", true, EndsWhere::Game},
    {Ending::Terminated, "terminated", true, EndsWhere::Game},
    {Ending::Interrupted, "interrupted", true, EndsWhere::Game},
    {Ending::DisplayLost, "display-lost", false, EndsWhere::Game},
    {Ending::WriteFailed, "write-failed", false, EndsWhere::Both},
    {Ending::Failed, "error", false, EndsWhere::Game},
    {Ending::NetworkMatch, "network-match", false, EndsWhere::Game},
    {Ending::ForfeitBlue, "forfeit-blue", false, EndsWhere::Network},
    {Ending::ForfeitRed, "forfeit-red", false, EndsWhere::Network},
    {Ending::Desync, "desync", false, EndsWhere::Network},
    {Ending::ServerClosing, "server-closing", false, EndsWhere::Network},
    {Ending::ConnectionLost, "connection-lost", false, EndsWhere::Network},
}};

inline constexpr const EndingWord& WordOf(Ending ending) {
    for (const EndingWord& e : kEndings)
        if (e.ending == ending) return e;
    return kEndings[0];
}

/// After the seed, in the recording of a network match: "versus", then (in a game's own
/// recording) the side it played, "blue" or "red", whose view its replay shows; the match
/// server writes the word alone (blue's view).
inline constexpr std::string_view kVersus = "versus";

/// A digest is written every this many passes: about once a second of play.
inline constexpr int64_t kDigestEvery = 60;
/// At most this many runs of clock readings ("57x2" is one run) go on one line, so that long
/// idle stretches (the end screen) stay readable.
inline constexpr size_t kRunsPerLine = 16;

/// True at the event pump where a digest belongs.
inline constexpr bool DigestDue(int64_t pass) {
    return pass >= 0 && pass % kDigestEvery == 0;
}

}  // namespace salvo::recording
