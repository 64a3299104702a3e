// Small fixtures shared by the game's tests.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/pictures/surface.h"

namespace salvo::test {

/// The program folder with the generated map, pictures and sounds.
inline std::filesystem::path AssetDir() {
    return SALVO_ASSET_DIR;
}

/// A fresh empty folder under the system's temporary folder, removed when the object dies.
class TempDir {
  public:
    explicit TempDir(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                (name + "-" + std::to_string(getpid()) + "-" + std::to_string(NextNumber()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

  private:
    static int NextNumber() {
        static std::atomic<int> count{0};
        return ++count;
    }
    std::filesystem::path path_;
};

/// A picture filled with one colour.
inline std::unique_ptr<platform::Surface> Filled(int w, int h, uint32_t rgb) {
    auto s = platform::Surface::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s->SetPixel(x, y, rgb);
    return s;
}

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// How many files and folders `folder` holds.
inline int EntriesIn(const std::filesystem::path& folder) {
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++entries;
    return entries;
}

/// A match recorded by a released version, from tests/recordings/.
inline std::string ReleasedRecording(const std::string& name) {
    return ReadFile(std::filesystem::path(SALVO_RECORDINGS_DIR) / name);
}

}  // namespace salvo::test
