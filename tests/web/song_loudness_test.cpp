// The page's song sounds as loud as the desktop's: both played through SDL2_mixer into SDL's
// disk driver at the master volume the game sets on its title, the desktop's from the MIDI
// file through FluidSynth and the soundfont, the page's from the Ogg Vorbis file the web build
// rendered (SALVO_WEB_SONG), as the page's mixer plays it.
// The page's sounds, compressed the same way, are compared with their wave files.
// Run by the web build's tests: SALVO_WEB_SONG=.../Music.ogg SALVO_WEB_SOUNDS=.../Audio
// song_loudness_test
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

#include "disk_audio.h"
#include "game_fixture.h"
#include "platform/sound/sdl_audio.h"
#include "platform/sound/wave_decoder.h"

namespace salvo::platform {
namespace {

/// Seconds compared, from the song's first sound on: its first part, every instrument in.
constexpr size_t kSeconds = 40;
/// How far apart the two may be, in decibels of RMS.
constexpr double kToleranceDb = 1.0;
/// How far a compressed sound may be from its wave file, in decibels of RMS.
constexpr double kSoundToleranceDb = 0.5;

class GameVolume : public test::GameFixture {
  public:
    void TestBody() override {}
    /// The music's master volume once the game shows its title.
    int32_t AtTitle() {
        form->Load();
        return music.MasterVolume().value();
    }
};

/// RMS of the first kSeconds of sound that `start` plays into the disk driver.
template <class Start>
double PlayedRms(Start start) {
    DiskAudio disk("1");  // a millisecond between mixes: far faster than real time
    SdlMixer mixer;
    const auto keep = start(mixer);
    const size_t first = disk.WaitForSound(0);
    disk.WaitFor(first + kSeconds * kRate);
    return disk.Rms(first, first + kSeconds * kRate);
}

TEST(WebSongTest, AsLoudAsTheDesktopsSong) {
    const char* rendered = std::getenv("SALVO_WEB_SONG");
    if (!rendered) GTEST_SKIP() << "SALVO_WEB_SONG names no rendered song";
    const int32_t volume = GameVolume().AtTitle();
    const std::filesystem::path midi = test::AssetDir() / "Audio" / "Music.mid";

    const double desktop = PlayedRms([&](SdlMixer& mixer) {
        auto device = std::make_shared<SdlMusicDevice>(mixer);
        device->Open();
        std::shared_ptr<Song> song = device->Load(midi);
        device->SetMasterVolume(volume);
        device->Play(*song);
        return std::make_pair(device, song);
    });
    const double page = PlayedRms([&](SdlMixer& mixer) {
        // What the page's music device does (src/platform/web/rendered_song.cpp).
        mixer.Open();
        Mix_Music* music = Mix_LoadMUSType_RW(SDL_RWFromFile(rendered, "rb"), MUS_OGG, SDL_TRUE);
        if (!music) throw std::runtime_error(Mix_GetError());
        Mix_VolumeMusic(MixerGain(volume));
        Mix_PlayMusic(music, -1);
        return std::shared_ptr<Mix_Music>(music, Mix_FreeMusic);
    });
    const double difference = Dbfs(page) - Dbfs(desktop);
    std::cout << "the song at master volume " << volume << ": desktop " << Dbfs(desktop)
              << " dBFS, page " << Dbfs(page) << " dBFS, difference " << difference << " dB\n";
    EXPECT_LT(std::abs(difference), kToleranceDb);
}

/// RMS of 16-bit samples.
double SamplesRms(const uint8_t* bytes, size_t length) {
    double sum = 0;
    const size_t count = length / 2;
    for (size_t i = 0; i < count; ++i) {
        int16_t sample = 0;
        std::memcpy(&sample, bytes + 2 * i, 2);
        sum += static_cast<double>(sample) * sample;
    }
    return count == 0 ? 0 : std::sqrt(sum / static_cast<double>(count));
}

// The page's sounds are Ogg Vorbis made from the wave files: each, as the mixer decodes it,
// as long as its wave file and as loud.
TEST(WebSoundsTest, AsLongAndAsLoudAsTheWaveFiles) {
    const char* folder = std::getenv("SALVO_WEB_SOUNDS");
    if (!folder) GTEST_SKIP() << "SALVO_WEB_SOUNDS names no folder of the page's sounds";
    DiskAudio disk("1");
    SdlMixer mixer;
    mixer.Open();
    MixerFormat output;
    ASSERT_NE(Mix_QuerySpec(&output.frequency, &output.format, &output.channels), 0);
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(test::AssetDir() / "Audio")) {
        if (entry.path().extension() != ".wav") continue;
        const std::string name = entry.path().stem().string();
        const std::vector<uint8_t> wave =
            DecodeWave(ReadSoundFile(entry.path().string()), name, output);
        const std::filesystem::path packed = std::filesystem::path(folder) / (name + ".ogg");
        const std::unique_ptr<Mix_Chunk, void (*)(Mix_Chunk*)> chunk(
            Mix_LoadWAV_RW(SDL_RWFromFile(packed.string().c_str(), "rb"), 1), Mix_FreeChunk);
        ASSERT_TRUE(chunk) << packed << ": " << Mix_GetError();
        const double difference = Dbfs(SamplesRms(chunk->abuf, chunk->alen) / 32768) -
                                  Dbfs(SamplesRms(wave.data(), wave.size()) / 32768);
        std::cout << name << ": " << wave.size() << " bytes as a wave file, " << chunk->alen
                  << " as Ogg Vorbis, " << difference << " dB apart\n";
        EXPECT_EQ(chunk->alen, wave.size()) << name;
        EXPECT_LT(std::abs(difference), kSoundToleranceDb) << name;
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace salvo::platform
