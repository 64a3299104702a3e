#include "platform/line_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace salvo::platform {

std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

LineFile::LineFile(const std::filesystem::path& path, std::string_view what) {
    const auto fail = [&](const std::string& why) {
        return FileError("cannot write " + std::string(what) + " " + path.string() + ": " + why);
    };
    // Not emptied on opening: a file another game is writing must stay as it is. Never waits
    // on opening: a named pipe that took the file's place since the game looked (pipes go to a
    // PipeWriter) is refused when nobody reads it (ENXIO), not waited for past every signal.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd_ < 0) throw fail(SystemReason(errno));
    // Writes wait as before: a device or a pipe with a reader takes lines as they come.
    if (const int flags = ::fcntl(fd_, F_GETFL);
        flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd_);
        throw fail(SystemReason(error));
    }
    // A file system without locks still takes the recording; only a lock held elsewhere refuses.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd_);
        throw fail("another program (another game?) is writing it");
    }
    struct stat status {};
    regular_ = ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
    // Only a plain file is emptied: a pipe or a device (/dev/null) takes lines as they come.
    if (regular_ && ::ftruncate(fd_, 0) != 0) {
        const int error = errno;
        ::close(fd_);
        throw fail(SystemReason(error));
    }
}

LineFile::~LineFile() {
    ::close(fd_);  // also gives the lock back
}

std::optional<std::string> LineFile::Append(std::string_view lines) {
    size_t written = 0;
    while (written < lines.size()) {
        const ssize_t n = ::write(fd_, lines.data() + written, lines.size() - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const int error = n < 0 ? errno : ENOSPC;  // nothing written and no reason: full
        if (written > 0) CutBack();                // also gives back what the unfinished batch took
        failed_ = true;
        return SystemReason(error);
    }
    // A batch that leaves no room for the line saying why the next one failed is refused as a
    // full disk would refuse it: the file then always has that line's room. After a failure,
    // what follows is that line, which needs no room beyond it.
    if (const int error = failed_ ? 0 : KeepRoom(static_cast<off_t>(written)); error != 0) {
        CutBack();
        failed_ = true;
        return SystemReason(error);
    }
    size_ += static_cast<off_t>(written);
    return std::nullopt;
}

void LineFile::CutBack() {
    if (!regular_) return;
    // When this fails too, the reader takes the unfinished last line for where the file ends.
    [[maybe_unused]] const int cut = ::ftruncate(fd_, size_);
    [[maybe_unused]] const off_t at = ::lseek(fd_, size_, SEEK_SET);
}

int LineFile::KeepRoom(off_t written) {
    // Room for a line like "36060 stop write-failed"; a file system without it does without.
    constexpr off_t kRoom = 64;
    if (!regular_) return 0;
#ifdef __EMSCRIPTEN__
    static_cast<void>(written);
    static_cast<void>(kRoom);  // the page's files live in memory: no disk to fill
    return 0;
#else
    if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, size_ + written, kRoom) == 0) return 0;
    const int error = errno;
    return error == ENOSPC || error == EDQUOT ? error : 0;
#endif
}

}  // namespace salvo::platform
