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
#include "recording/recording_format.h"

namespace salvo::recording {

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
    /// server-closing, connection-lost); the last line. Throws std::invalid_argument for
    /// another word, which no replay would read.
    void Stop(int64_t pass, std::string_view why);

    /// Why the file could not be written whole; none while it could.
    const std::optional<std::string>& Failure() const { return failure_; }

  private:
    /// "PASS WORD REST" into the lines not yet written.
    void Line(int64_t pass, std::string_view word, std::string_view rest);
    /// Hands the lines composed so far to `append`.
    void Write();
    std::function<std::optional<std::string>(std::string_view)> append_;
    std::string pending_;   ///< whole lines not yet handed over
    int64_t lastPass_ = 0;  ///< the last pass written: a stop line never goes before it
    std::optional<std::string> failure_;
    bool finished_ = false;
};

}  // namespace salvo::recording
