#include "platform/user_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace salvo::platform {

namespace {

namespace fs = std::filesystem;

/// Folders the game makes are the user's alone, as the XDG rules ask.
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;
/// The user database's entry rarely needs more; getpwuid_r says so when it does.
constexpr std::size_t kPasswdBuffer = 16384;
/// Files are read a piece of this size at a time.
constexpr std::size_t kPieceBytes = 64 * 1024;
/// How long a game waits for another one that is adding a line (a write and a flush: a few
/// milliseconds) before it gives up, and how often it looks again meanwhile.
constexpr auto kLockWait = std::chrono::seconds(2);
constexpr auto kLockPoll = std::chrono::milliseconds(10);
/// mkostemp's part of a temporary file's name: six letters or digits in place of "XXXXXX".
constexpr std::string_view kTemporarySuffix = "XXXXXX";

bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

std::string Reason(int error) {
    return std::strerror(error);
}

[[noreturn]] void Fail(std::string_view doing, const fs::path& file, int error) {
    throw UserFileError("cannot " + std::string(doing) + " " + file.string() + ": " +
                        Reason(error));
}

/// Closes a descriptor when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        return *this;
    }
    int Get() const { return fd_; }
    /// Closes now and says whether the system took the last of the data.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

/// Writes all of `bytes`, as many calls as the system needs; false with errno on failure.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

/// Makes `folder` and every missing folder above it.
void MakeFolders(const fs::path& folder) {
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), kFolderMode) == 0 || errno == EEXIST) continue;
        // Some file systems answer otherwise for a folder that is there (the page's, for
        // the root: EINVAL; a read-only mount may say EROFS): what counts is that it is.
        const int why = errno;
        struct stat there {};
        if (::stat(made.c_str(), &there) != 0 || !S_ISDIR(there.st_mode))
            Fail("make the folder", made, why);
    }
}

/// Refuses, naming `doing`, a `file` that is there but is not a regular file: "Is a
/// directory", as the system says for a folder, or what else it is.
[[noreturn]] void RefuseNotRegular(std::string_view doing, const fs::path& file, mode_t mode) {
    if (S_ISDIR(mode)) Fail(doing, file, EISDIR);
    const char* what = S_ISFIFO(mode)   ? "a named pipe (FIFO)"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "something else";
    throw UserFileError("cannot " + std::string(doing) + " " + file.string() +
                        ": not a regular file but " + what);
}

/// `file` opened with `flags` (O_RDONLY, or O_RDWR with O_CREAT); -1 when it does not exist
/// and is not to be made. Refuses, naming `doing`, anything but a regular file, and never
/// waits on opening: what is not a file is seen before it is opened, and O_NONBLOCK covers one
/// that takes its place in between (regular files ignore the flag).
Descriptor OpenRegular(const fs::path& file, int flags, std::string_view doing) {
    struct stat about {};
    if (::stat(file.c_str(), &about) == 0 && !S_ISREG(about.st_mode))
        RefuseNotRegular(doing, file, about.st_mode);
    Descriptor fd(::open(file.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, kFileMode));
    if (fd.Get() < 0) {
        if (errno == ENOENT && (flags & O_CREAT) == 0) return fd;
        Fail(doing, file, errno);
    }
    if (::fstat(fd.Get(), &about) != 0) Fail(doing, file, errno);
    if (!S_ISREG(about.st_mode)) RefuseNotRegular(doing, file, about.st_mode);
    return fd;
}

/// Takes the lock `operation` (LOCK_SH or LOCK_EX) on `fd`, waiting kLockWait at most for a
/// game that holds it; false when it still does. A file system without locks counts as taken.
bool Lock(int fd, int operation) {
    const auto until = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(kLockPoll);
    }
}

/// Hands all that is left of `in` to `piece`, kPieceBytes at a time; `limit` bytes at most.
void ReadPieces(const Descriptor& in, const fs::path& file,
                const std::function<void(std::string_view)>& piece,
                std::size_t limit = std::string::npos) {
    std::vector<char> buffer(kPieceBytes);
    std::size_t total = 0;
    for (;;) {
        const ssize_t got = ::read(in.Get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail("read", file, errno);
        }
        if (got == 0) return;
        total += static_cast<std::size_t>(got);
        if (total > limit)
            throw UserFileError("cannot read " + file.string() + ": longer than " +
                                std::to_string(limit) + " bytes");
        piece(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
}

/// Whether `name` is one mkostemp made for `prefix` + kTemporarySuffix.
bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + kTemporarySuffix.size() || !name.starts_with(prefix))
        return false;
    for (const char c : name.substr(prefix.size()))
        if (!(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

/// The name of a temporary file for `file`, beside it, before mkostemp fills it in.
std::string TemporaryPattern(const fs::path& file) {
    // Appended one by one: g++ 12 warns falsely (-Wrestrict) about the same as one sum.
    std::string name(".");
    name += file.filename().string();
    name += '.';
    name += kTemporarySuffix;
    return name;
}

std::optional<fs::path> HomeFromUserDatabase() {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(kPasswdBuffer);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !IsAbsolute(found->pw_dir))
        return std::nullopt;
    return fs::path(found->pw_dir);
}

}  // namespace

std::optional<fs::path> XdgBaseFolder(UserFolderKind kind, const char* value, const char* home) {
    if (IsAbsolute(value)) return fs::path(value);
    if (!IsAbsolute(home)) return std::nullopt;
    return kind == UserFolderKind::Config ? fs::path(home) / ".config"
                                          : fs::path(home) / ".local" / "share";
}

std::optional<fs::path> SalvoUserFolder(UserFolderKind kind) {
    const char* value =
        std::getenv(kind == UserFolderKind::Config ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME");
    std::optional<fs::path> base = XdgBaseFolder(kind, value, std::getenv("HOME"));
    if (!base) {
        const std::optional<fs::path> home = HomeFromUserDatabase();
        if (home) base = XdgBaseFolder(kind, nullptr, home->c_str());
    }
    if (!base) return std::nullopt;
    return *base / "salvo";
}

std::optional<fs::path> SalvoUserFile(UserFolderKind kind, std::string_view name) {
    std::optional<fs::path> folder = SalvoUserFolder(kind);
    if (!folder) return std::nullopt;
    return *folder / name;
}

std::optional<std::string> ReadSmallFile(const fs::path& file, std::size_t limit) {
    const Descriptor in = OpenRegular(file, O_RDONLY, "read");
    if (in.Get() < 0) return std::nullopt;
    std::string contents;
    ReadPieces(
        in, file, [&contents](std::string_view piece) { contents.append(piece); }, limit);
    return contents;
}

bool ReadAppendedFile(const fs::path& file, const std::function<void(std::string_view)>& piece) {
    const Descriptor in = OpenRegular(file, O_RDONLY, "read");
    if (in.Get() < 0) return false;
    // A game adding a line holds the file a moment; one that holds it longer is not waited for,
    // and at worst a half line of it is read as damaged.
    Lock(in.Get(), LOCK_SH);
    ReadPieces(in, file, piece);
    return true;
}

void ReplaceFile(const fs::path& file, std::string_view contents) {
    const fs::path folder = file.parent_path();
    if (!folder.empty()) MakeFolders(folder);
    // Only a file is replaced: a named pipe, a folder or a device in its place is refused.
    struct stat about {};
    if (::stat(file.c_str(), &about) == 0 && !S_ISREG(about.st_mode))
        RefuseNotRegular("write", file, about.st_mode);
    // mkostemp picks a name nobody holds and creates it exclusively, private to the user. The
    // file stays locked until it has its final name: RemoveAbandonedTemporaries, in another
    // game, leaves it alone, and one it took away before the lock is seen and made again.
    std::string name;
    Descriptor out(-1);
    for (int attempt = 0; out.Get() < 0; ++attempt) {
        if (attempt == 3) Fail("write", file, EAGAIN);
        name = (folder / TemporaryPattern(file)).string();
        Descriptor made(::mkostemp(name.data(), O_CLOEXEC));
        if (made.Get() < 0) Fail("write", file, errno);
        if (Lock(made.Get(), LOCK_EX) && ::fstat(made.Get(), &about) == 0 && about.st_nlink > 0)
            out = std::move(made);
    }
    const auto abandon = [&](int error) {
        ::unlink(name.c_str());
        Fail("write", file, error);
    };
    if (!WriteAll(out.Get(), contents) || ::fsync(out.Get()) != 0) abandon(errno);
    if (::rename(name.c_str(), file.c_str()) != 0) abandon(errno);
    out.Close();  // flushed already: the file is whole under its name
    // The rename itself lasts once the folder is on the disk; a failure here loses nothing.
    Descriptor dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

void RemoveAbandonedTemporaries(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string pattern = TemporaryPattern(file);
    const std::string_view prefix =
        std::string_view(pattern).substr(0, pattern.size() - kTemporarySuffix.size());
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return;  // no folder, no temporary file
    std::vector<fs::path> found;
    while (const dirent* entry = ::readdir(dir.get()))
        if (IsTemporaryName(entry->d_name, prefix)) found.push_back(folder / entry->d_name);
    for (const fs::path& path : found) {
        // Only a file of ours (no link, no pipe) that nobody holds locked is left over.
        const Descriptor fd(
            ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat held {};
        struct stat named {};
        if (fd.Get() < 0 || ::fstat(fd.Get(), &held) != 0 || !S_ISREG(held.st_mode) ||
            ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // Still under that name: not renamed into place by its game since it was found.
        if (::lstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino &&
            named.st_dev == held.st_dev)
            ::unlink(path.c_str());
    }
}

void AppendLine(const fs::path& file, std::string_view line, std::string_view header,
                const std::function<void()>& whileHeld) {
    const fs::path folder = file.parent_path();
    if (!folder.empty()) MakeFolders(folder);
    const Descriptor out = OpenRegular(file, O_RDWR | O_APPEND | O_CREAT, "write");
    // One game at a time measures the file and adds its line: of two ending a match together on
    // a new file only the first writes the header, and a cut below takes no line of the other's.
    if (!Lock(out.Get(), LOCK_EX))
        throw UserFileError("cannot write " + file.string() +
                            ": another program (another game?) holds it");
    if (whileHeld) whileHeld();
    struct stat about {};
    if (::fstat(out.Get(), &about) != 0) Fail("write", file, errno);
    std::string text;
    if (about.st_size == 0) {
        text.append(header).append(1, '\n');
    } else {
        char last = '\n';
        if (::pread(out.Get(), &last, 1, about.st_size - 1) != 1) Fail("read", file, errno);
        if (last != '\n') text += '\n';  // a line cut short stays alone
    }
    text.append(line).append(1, '\n');
    // A full disk may take a part of the text: it is cut off again, so the file holds whole
    // lines. Flushed while it can still be cut, as a file system may say only then.
    if (!WriteAll(out.Get(), text) || ::fsync(out.Get()) != 0) {
        const int error = errno;
        [[maybe_unused]] const int cut = ::ftruncate(out.Get(), about.st_size);
        Fail("write", file, error);
    }
}

}  // namespace salvo::platform
