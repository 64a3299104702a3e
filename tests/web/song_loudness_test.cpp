// The page's song sounds as loud as the desktop's: both played through SDL2_mixer into SDL's
// disk driver at the master volume the game sets on its title, the desktop's from the MIDI
// file through FluidSynth and the soundfont, the page's from the Ogg Vorbis file the web build
// rendered (SALVO_WEB_SONG), as the page's mixer plays it.
// Run by the web build's tests: SALVO_WEB_SONG=.../Music.ogg song_loudness_test
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "disk_audio.h"
#include "game_fixture.h"
#include "platform/sound/sdl_audio.h"

namespace salvo::platform {
namespace {

/// Seconds compared, from the song's first sound on: its first part, every instrument in.
constexpr size_t kSeconds = 40;
/// How far apart the two may be, in decibels of RMS.
constexpr double kToleranceDb = 1.0;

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

}  // namespace
}  // namespace salvo::platform
