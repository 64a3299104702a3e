// SDL's disk audio driver as a sound card: what the mixer mixes lands in a file (16-bit stereo
// at 44.1 kHz), which the tests read back.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "env_guard.h"
#include "test_support.h"

namespace salvo::platform {

inline constexpr size_t kRate = 44100;
inline constexpr size_t kBytesPerFrame = 4;  // two 16-bit channels
/// What the mixer may have mixed that the file does not show yet: one mix of 1024 frames and
/// the file's write buffer, with room to spare.
inline constexpr size_t kLagFrames = 4096;
/// RMS of a sound that is clearly heard: about -50 dB below full scale.
inline constexpr double kAudible = 100;

/// The real devices on SDL's disk driver. `msPerMix` is how long the driver waits after each
/// mix of 1024 frames: nullptr for real time, small numbers to run faster.
class DiskAudio {
  public:
    explicit DiskAudio(const char* msPerMix)
        : file_((dir_.path() / "out.raw").string()),
          driver_("SDL_AUDIODRIVER", "disk"),
          output_("SDL_DISKAUDIOFILE", file_.c_str()),
          delay_("SDL_DISKAUDIODELAY", msPerMix) {}

    /// Frames in the file so far.
    size_t Written() const {
        std::error_code ec;
        const uintmax_t bytes = std::filesystem::file_size(file_, ec);
        return ec ? 0 : static_cast<size_t>(bytes / kBytesPerFrame);
    }
    /// Waits until the file holds `frames` frames. The limit only catches a stalled output.
    void WaitFor(size_t frames) const {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Written() < frames) {
            if (std::chrono::steady_clock::now() > giveUp)
                throw std::runtime_error("the audio output stalled");
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    /// Waits for the first frame from `from` on that is not silent, and returns it.
    size_t WaitForSound(size_t from) const {
        constexpr size_t kBlock = 4096;
        for (;; from += kBlock) {
            WaitFor(from + kBlock);
            const std::vector<int16_t> block = Samples(from, from + kBlock);
            for (size_t i = 0; i < block.size(); ++i)
                if (block[i] != 0) return from + i / 2;
        }
    }
    /// Interleaved samples of frames [from, to).
    std::vector<int16_t> Samples(size_t from, size_t to) const {
        std::ifstream in(file_, std::ios::binary);
        std::vector<int16_t> out((to - from) * 2);
        in.seekg(static_cast<std::streamoff>(from * kBytesPerFrame));
        in.read(reinterpret_cast<char*>(out.data()),
                static_cast<std::streamsize>(out.size() * sizeof(int16_t)));
        if (!in) throw std::runtime_error("cannot read the disk driver's output");
        return out;
    }
    double Rms(size_t from, size_t to) const {
        double sum = 0;
        const std::vector<int16_t> samples = Samples(from, to);
        for (const int16_t s : samples) sum += static_cast<double>(s) * s;
        return std::sqrt(sum / static_cast<double>(samples.size()));
    }

  private:
    test::TempDir dir_{"salvo-disk-audio"};
    std::string file_;
    test::EnvGuard driver_;
    test::EnvGuard output_;
    test::EnvGuard delay_;
};

inline double Dbfs(double rms) {
    return 20 * std::log10(std::max(rms, 1e-3) / 32768);
}

}  // namespace salvo::platform
