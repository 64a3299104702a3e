// The eight generated sound effects: format, length, level and that they are really eight.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kAudioDir = std::filesystem::path(SALVO_ASSET_DIR) / "Audio";

struct SoundCase {
    const char* file;
    double maxSeconds;
};
// Explosions may ring for up to two seconds, guns replay every 150 ms and stay short.
const SoundCase kSounds[] = {
    {"Xplode1.wav", 2.0}, {"Xplode2.wav", 2.0}, {"Xplode3.wav", 2.0}, {"Xplode4.wav", 2.0},
    {"gun1.wav", 1.0},    {"gun2.wav", 1.0},    {"fire1.wav", 1.0},   {"fire2.wav", 1.0},
};

struct Pcm {
    int rate = 0;
    std::vector<int16_t> samples;
    double Seconds() const { return static_cast<double>(samples.size()) / rate; }
};

/// Loads through SDL as the game does and insists on 16-bit mono.
Pcm LoadMono16(const std::filesystem::path& file) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    Pcm pcm;
    if (!SDL_LoadWAV(file.string().c_str(), &spec, &buffer, &bytes)) {
        ADD_FAILURE() << "SDL_LoadWAV: " << SDL_GetError();
        return pcm;
    }
    EXPECT_EQ(spec.format, AUDIO_S16LSB);
    EXPECT_EQ(spec.channels, 1);
    pcm.rate = spec.freq;
    pcm.samples.resize(bytes / 2);
    std::memcpy(pcm.samples.data(), buffer, pcm.samples.size() * 2);
    SDL_FreeWAV(buffer);
    return pcm;
}

/// The format tag of the "fmt " chunk (SDL also accepts compressed formats and converts them).
int FormatTag(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), {});
    auto u32 = [&](size_t at) {
        return static_cast<size_t>(b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 |
                                   static_cast<uint32_t>(b.at(at + 3)) << 24);
    };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0) return -1;
    for (size_t at = 12; at + 8 <= b.size(); at += 8 + u32(at + 4) + (u32(at + 4) & 1)) {
        if (std::memcmp(&b.at(at), "fmt ", 4) == 0) return b.at(at + 8) | b.at(at + 9) << 8;
    }
    return -1;
}

double Rms(const std::vector<int16_t>& s) {
    double sum = 0.0;
    for (int16_t v : s) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(1, s.size())));
}

TEST(SoundFilesTest, EachIsAShortCleanMonoPcmEffect) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.file);
        const auto path = kAudioDir / c.file;
        EXPECT_EQ(FormatTag(path), 1);
        const Pcm pcm = LoadMono16(path);
        ASSERT_TRUE(pcm.rate == 44100 || pcm.rate == 22050) << pcm.rate;
        ASSERT_GT(pcm.samples.size(), 0u);
        EXPECT_LT(pcm.Seconds(), c.maxSeconds);
        EXPECT_GT(Rms(pcm.samples), 32767.0 * 0.01);  // above -40 dBFS

        // Clipping shows as neighbouring samples stuck at full scale.
        int run = 0, longestRun = 0;
        size_t loudest = 0;
        double sum = 0.0;
        for (size_t i = 0; i < pcm.samples.size(); ++i) {
            const int v = std::abs(static_cast<int>(pcm.samples[i]));
            run = v >= 32700 ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
            if (v > std::abs(static_cast<int>(pcm.samples[loudest]))) loudest = i;
            sum += pcm.samples[i];
        }
        EXPECT_LT(longestRun, 2);
        EXPECT_LT(std::abs(sum / static_cast<double>(pcm.samples.size())), 100.0) << "DC offset";
        // Faded ends: no click when playback starts or stops.
        EXPECT_LT(std::abs(pcm.samples.front()), 300);
        EXPECT_LT(std::abs(pcm.samples.back()), 300);
        // A replayed gun cuts the previous play off after 150 ms: the hit must come first.
        EXPECT_LT(static_cast<double>(loudest) / pcm.rate, 0.15);
    }
}

TEST(SoundFilesTest, AllEightAreDifferentSounds) {
    std::vector<Pcm> pcms;
    for (const SoundCase& c : kSounds) pcms.push_back(LoadMono16(kAudioDir / c.file));
    for (size_t a = 0; a < pcms.size(); ++a) {
        for (size_t b = a + 1; b < pcms.size(); ++b) {
            SCOPED_TRACE(std::string(kSounds[a].file) + " vs " + kSounds[b].file);
            // Normalised correlation over the common length: a copy or a rescaled copy is ~1.
            const size_t n = std::min(pcms[a].samples.size(), pcms[b].samples.size());
            double ab = 0.0, aa = 0.0, bb = 0.0;
            for (size_t i = 0; i < n; ++i) {
                const double x = pcms[a].samples[i], y = pcms[b].samples[i];
                ab += x * y;
                aa += x * x;
                bb += y * y;
            }
            EXPECT_LT(std::abs(ab) / std::sqrt(aa * bb + 1.0), 0.9);
        }
    }
}

}  // namespace
