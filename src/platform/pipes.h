// Pipes between the game and another program (a named pipe, or the pipe a /dev/fd name leads
// to), opened and used so that the program at the other end can never hold the game. A
// blocking open() or read() or write() would wait for that program for ever, and no signal
// would end the wait: the game's end signals restart the system's calls. So opening waits a
// few seconds for the other program and then gives up, and any later wait ends soon after a
// signal asks the game to close.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace salvo::platform {

/// How long the game waits for a program to open a pipe's other end: one started beside the
/// game (`zcat m.rec.gz > pipe &`) comes sooner.
inline constexpr uint32_t kPipePeerWaitMs = 3000;
/// How long a write still waits for room once a signal has asked the game to close: the
/// reader may be slow, but the game must not outlive the signal by much.
inline constexpr uint32_t kPipeClosingWaitMs = 1000;

/// True when `path` leads to a pipe.
bool IsPipe(const std::filesystem::path& path);

/// The writing end of a pipe, taking batches of whole lines as a LineFile does. A reader that
/// goes away makes the next write fail with "Broken pipe" (the game ignores SIGPIPE).
class PipeWriter {
  public:
    /// Opens the pipe at `path` once a program reads it, waiting up to `peerWaitMs`. Throws
    /// FileError, naming `what` (e.g. "the recording") and the file, when no program comes,
    /// at once when a signal asks the game to close meanwhile, when the pipe cannot be opened,
    /// and when another program holds a LineFile or PipeWriter on it.
    PipeWriter(const std::filesystem::path& path, std::string_view what,
               uint32_t peerWaitMs = kPipePeerWaitMs);
    ~PipeWriter();
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

    /// Writes `lines`, waiting while the pipe is full. Returns the reason when they cannot all
    /// go: the system's, or that the reader took nothing for kPipeClosingWaitMs after a signal
    /// asked the game to close; from then on every write fails at once with that reason.
    std::optional<std::string> Append(std::string_view lines);

  private:
    int fd_ = -1;
    std::optional<std::string> givenUp_;
};

/// Reads the whole of `path`, a pipe or another file that can be read only once (a terminal),
/// handing each piece to `take` until it returns false. Opening never waits for a writer; a
/// writer is waited for up to `peerWaitMs`, and what it writes for as long as it keeps its end
/// open, until a signal asks the game to close. Returns the reason when it gives up or the
/// file cannot be read.
std::optional<std::string> ReadThrough(const std::filesystem::path& path,
                                       const std::function<bool(std::string_view)>& take,
                                       uint32_t peerWaitMs = kPipePeerWaitMs);

}  // namespace salvo::platform
