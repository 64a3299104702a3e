#include "platform/user_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace salvo::platform {

namespace {

namespace fs = std::filesystem;

/// Folders the game makes are the user's alone, as the XDG rules ask.
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;
/// The user database's entry rarely needs more; getpwuid_r says so when it does.
constexpr std::size_t kPasswdBuffer = 16384;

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
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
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
    Descriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        Fail("read", file, errno);
    }
    struct stat about {};
    if (::fstat(in.Get(), &about) != 0) Fail("read", file, errno);
    if (S_ISDIR(about.st_mode)) Fail("read", file, EISDIR);
    std::string contents;
    std::array<char, 4096> chunk{};
    for (;;) {
        const ssize_t got = ::read(in.Get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail("read", file, errno);
        }
        if (got == 0) return contents;
        contents.append(chunk.data(), static_cast<std::size_t>(got));
        if (contents.size() > limit)
            throw UserFileError("cannot read " + file.string() + ": longer than " +
                                std::to_string(limit) + " bytes");
    }
}

void ReplaceFile(const fs::path& file, std::string_view contents) {
    const fs::path folder = file.parent_path();
    if (!folder.empty()) MakeFolders(folder);
    // mkostemp picks a name nobody holds and creates it exclusively, private to the user.
    std::string leaf(".");
    leaf += file.filename().string();
    leaf += ".XXXXXX";
    std::string name = (folder / leaf).string();
    Descriptor out(::mkostemp(name.data(), O_CLOEXEC));
    if (out.Get() < 0) Fail("write", file, errno);
    const auto abandon = [&](int error) {
        ::unlink(name.c_str());
        Fail("write", file, error);
    };
    if (!WriteAll(out.Get(), contents) || ::fsync(out.Get()) != 0) abandon(errno);
    if (out.Close() != 0) abandon(errno);
    if (::rename(name.c_str(), file.c_str()) != 0) abandon(errno);
    // The rename itself lasts once the folder is on the disk; a failure here loses nothing.
    Descriptor dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

void AppendLine(const fs::path& file, std::string_view line, std::string_view header) {
    const fs::path folder = file.parent_path();
    if (!folder.empty()) MakeFolders(folder);
    Descriptor out(::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, kFileMode));
    if (out.Get() < 0) Fail("write", file, errno);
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
    if (!WriteAll(out.Get(), text)) Fail("write", file, errno);
    if (out.Close() != 0) Fail("write", file, errno);
}

}  // namespace salvo::platform
