// A file in memory that each input is written to, for readers that take a path.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace salvo::fuzz {

/// An anonymous in-memory file, reached through its /proc/self/fd path: no disk in the loop,
/// and nothing left behind when the process ends, however it ends.
class InputFile {
  public:
    explicit InputFile(const char* name) : fd_(memfd_create(name, 0)) {
        if (fd_ < 0) throw std::runtime_error("memfd_create failed");
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~InputFile() { close(fd_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    /// Replaces the file's content with `size` bytes at `data`.
    const std::filesystem::path& Write(const uint8_t* data, size_t size) {
        if (ftruncate(fd_, 0) != 0) throw std::runtime_error("ftruncate failed");
        for (size_t done = 0; done < size;) {
            const ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) throw std::runtime_error("pwrite failed");
            done += static_cast<size_t>(n);
        }
        return path_;
    }

  private:
    int fd_;
    std::filesystem::path path_;
};

}  // namespace salvo::fuzz
