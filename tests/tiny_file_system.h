// A file system of its own, a few kB of tmpfs, for tests of what a full disk does to a file.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace salvo::test {

/// Mounted where the test says for as long as it lives; none where this test may not mount
/// one (not root): such a test skips, saying Why().
class TinyFileSystem {
  public:
    TinyFileSystem(const std::filesystem::path& at, int kilobytes) : at_(at) {
        std::filesystem::create_directories(at);
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0700";
        if (::mount("salvo-test", at.c_str(), "tmpfs", 0, options.c_str()) == 0)
            mounted_ = true;
        else
            why_ = std::strerror(errno);
    }
    ~TinyFileSystem() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    TinyFileSystem(const TinyFileSystem&) = delete;
    TinyFileSystem& operator=(const TinyFileSystem&) = delete;
    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }

    /// Takes all the room left with the file `name`.
    void Fill(const std::string& name) const {
        const int fd = ::open((at_ / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(1024, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, "f", 1) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        ::close(fd);
    }

  private:
    std::filesystem::path at_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace salvo::test
