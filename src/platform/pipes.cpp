#include "platform/pipes.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/line_file.h"
#include "platform/system.h"

namespace salvo::platform {

namespace {

using Steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

/// The longest single wait for the other end: how late a signal is seen at most.
constexpr int kSliceMs = 20;

/// "3 s", "0.2 s".
std::string Seconds(uint32_t ms) {
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) text.append(".").append(std::to_string(ms % 1000 / 100));
    return text.append(" s");
}

/// Waits up to a slice for `events` on `fd`; returns what came (0 for nothing yet).
short WaitFor(int fd, short events) {
    pollfd watched{fd, events, 0};
    return ::poll(&watched, 1, kSliceMs) > 0 ? watched.revents : 0;
}

}  // namespace

bool IsPipe(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

PipeWriter::PipeWriter(const std::filesystem::path& path, std::string_view what,
                       uint32_t peerWaitMs) {
    const auto fail = [&](const std::string& why) {
        return FileError("cannot write " + std::string(what) + " " + path.string() + ": " + why);
    };
    // Without a reader a non-blocking open fails (ENXIO) instead of waiting for one.
    const Steady::time_point giveUp = Steady::now() + milliseconds(peerWaitMs);
    while ((fd_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
        if (errno == EINTR) continue;
        if (errno != ENXIO) throw fail(SystemReason(errno));
        if (EndSignal() != 0)
            throw fail(
                "the game was asked to close while it waited for a program to read this "
                "pipe");
        if (Steady::now() >= giveUp)
            throw fail("no program opened this pipe to read it within " + Seconds(peerWaitMs));
        std::this_thread::sleep_for(milliseconds(kSliceMs));
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd_);
        throw fail("another program (another game?) is writing it");
    }
}

PipeWriter::~PipeWriter() {
    ::close(fd_);
}

std::optional<std::string> PipeWriter::Append(std::string_view lines) {
    if (givenUp_) return givenUp_;
    std::optional<Steady::time_point> closing;  // when a signal was first seen while waiting
    for (size_t written = 0; written < lines.size();) {
        const ssize_t n = ::write(fd_, lines.data() + written, lines.size() - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return SystemReason(errno);
        // The pipe is full: its reader has not taken what came before.
        if (EndSignal() != 0) {
            if (!closing) closing = Steady::now();
            if (Steady::now() - *closing >= milliseconds(kPipeClosingWaitMs)) {
                givenUp_ = "the program reading this pipe took nothing for " +
                           Seconds(kPipeClosingWaitMs) + " after the game was asked to close";
                return givenUp_;
            }
        }
        WaitFor(fd_, POLLOUT);
    }
    return std::nullopt;
}

std::optional<std::string> ReadThrough(const std::filesystem::path& path,
                                       const std::function<bool(std::string_view)>& take,
                                       uint32_t peerWaitMs) {
    // A named pipe opened without O_NONBLOCK would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return SystemReason(errno);
    const Steady::time_point giveUp = Steady::now() + milliseconds(peerWaitMs);
    bool writerCame = false;  // a program has held the pipe open to write
    bool ended = false;       // the last wait found something to read, or a writer gone
    char buffer[1 << 16];
    std::optional<std::string> reason;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            writerCame = true;
            if (!take(std::string_view(buffer, static_cast<size_t>(n)))) break;
            continue;
        }
        // Without a writer a pipe reads as ended, also before its writer has come; with one
        // that has written nothing more yet, the read asks to wait instead.
        if (n == 0 && (writerCame || ended)) break;
        if (n < 0 && errno == EAGAIN) {
            writerCame = true;
        } else if (n < 0 && errno != EINTR) {
            reason = SystemReason(errno);
            break;
        }
        if (EndSignal() != 0) {
            reason = "the game was asked to close while it waited for the writer of this pipe";
            break;
        }
        if (!writerCame && Steady::now() >= giveUp) {
            reason = "no program opened this pipe to write to it within " + Seconds(peerWaitMs);
            break;
        }
        ended = (WaitFor(fd, POLLIN) & (POLLIN | POLLHUP)) != 0;
    }
    ::close(fd);
    return reason;
}

}  // namespace salvo::platform
