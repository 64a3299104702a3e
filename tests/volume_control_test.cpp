// The player's volume over the headless devices: what each level and mute give the effects and
// the song, their balance, and the pause. What is heard is measured in sdl_audio_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/mod_dx_music.h"
#include "audio/mod_dx_sound.h"
#include "audio/volume_control.h"
#include "platform/sound/headless_audio.h"
#include "test_support.h"

namespace salvo::audio {
namespace {

/// The volumes the game always sets: the effects 7.5 dB down, the song's setting 65.
constexpr int32_t kEffects = -750;
constexpr int16_t kSongSetting = 65;
// This comes to 65 * 42 - 3000 = -270 hundredths of a decibel, the song's volume before the
// player's level takes anything off.
constexpr int32_t kSong = kSongSetting * 42 - 3000;

class VolumeControlTest : public testing::Test {
  protected:
    /// Starts the sound as the game does, through the control.
    void Start(VolumeSetting setting = {}) {
        // The control comes first, since the effects and the music are built on the devices it
        // hands out through Sound() and Music(). SoundVolume is set before InitSounds so that the
        // effects load at that volume.
        control = std::make_unique<VolumeControl>(soundDevice, musicDevice, setting);
        sound = std::make_unique<modDXSound>(control->Sound(), test::AssetDir() / "Audio");
        music = std::make_unique<modDXMusic>(control->Music(), test::AssetDir() / "Audio");
        sound->SoundVolume = kEffects;
        sound->InitSounds();
        music->InitMusic();
        music->LoadMusic(0);
        music->SetMusicVolume(kSongSetting);
        music->PlayMusic();
    }
    int32_t EffectVolume(int voice = 0) const { return soundDevice.VolumeOf(voice).value(); }
    int32_t SongVolume() const { return musicDevice.MasterVolume().value(); }

    // Members are destroyed in reverse order, so the effects and the music go before the control
    // they were built on, and the control before the two devices.
    platform::HeadlessSoundDevice soundDevice;
    platform::HeadlessMusicDevice musicDevice;
    std::unique_ptr<VolumeControl> control;
    std::unique_ptr<modDXSound> sound;
    std::unique_ptr<modDXMusic> music;
};

TEST_F(VolumeControlTest, AtTheLoudestLevelEverythingSoundsAsTheGameSetsIt) {
    Start();
    EXPECT_EQ(kSong, -270);
    for (int voice = 0; voice <= 7; ++voice) EXPECT_EQ(EffectVolume(voice), kEffects) << voice;
    EXPECT_EQ(SongVolume(), kSong);
}

TEST_F(VolumeControlTest, EachLevelTakesThreeDecibelsOffBothAndKeepsTheirBalance) {
    // A level costs 300 hundredths for each step below 10, so level 5 gives (5 - 10) * 300 =
    // -1500. Level 0 breaks the line: it gives silence, not -3000. A mute overrides any level, and
    // 14 and -3 count as 10 and 0.
    const struct {
        VolumeSetting setting;
        int32_t attenuation;
    } cases[] = {
        {{10, false}, 0},
        {{9, false}, -300},
        {{5, false}, -1500},
        {{1, false}, -2700},
        {{0, false}, kSilentHundredths},  // the quietest level is silence
        {{7, true}, kSilentHundredths},
        {{10, true}, kSilentHundredths},
        {{14, false}, 0},
        {{-3, false}, kSilentHundredths},  // held in range
    };
    Start();
    // The cases share one control and run in order, so {14, false} also shows that both come back
    // to full volume after the silence of the mute before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(VolumeLine(c.setting));
        EXPECT_EQ(Attenuation(c.setting), c.attenuation);
        control->Set(c.setting);  // applied to what is loaded and sounding
        // Silence is an absolute volume: the game's own -750 and -270 are not added to it, so the
        // balance can't be compared here.
        if (c.attenuation == kSilentHundredths) {
            EXPECT_EQ(EffectVolume(), kSilentHundredths);
            EXPECT_EQ(SongVolume(), kSilentHundredths);
        } else {
            EXPECT_EQ(EffectVolume(), kEffects + c.attenuation);
            EXPECT_EQ(SongVolume(), kSong + c.attenuation);
            // The difference stays at -750 - (-270) = -480 whatever the level.
            EXPECT_EQ(EffectVolume() - SongVolume(), kEffects - kSong) << "the balance";
        }
    }
}

TEST_F(VolumeControlTest, AStartingSettingIsThereBeforeTheFirstSound) {
    Start({4, false});
    // Level 4 is six steps down, 6 * 300 = 1800, so the effects stand at -2550 and the song at
    // -2070 without any call to Set.
    EXPECT_EQ(EffectVolume(3), kEffects - 1800);
    EXPECT_EQ(SongVolume(), kSong - 1800);
}

TEST_F(VolumeControlTest, StepsStopAtBothEndsAndEndAMute) {
    Start({9, false});
    control->Louder();
    control->Louder();
    EXPECT_EQ(control->Setting(), (VolumeSetting{10, false}));
    control->ToggleMute();
    EXPECT_EQ(control->Setting(), (VolumeSetting{10, true}));
    // The step both ends the mute and counts from the level kept under it, 10 to 9.
    control->Quieter();
    EXPECT_EQ(control->Setting(), (VolumeSetting{9, false})) << "a step is heard";
    // Twelve steps are more than the nine left, so the last three must hold at 0.
    for (int i = 0; i < 12; ++i) control->Quieter();
    EXPECT_EQ(control->Setting(), (VolumeSetting{0, false}));
    EXPECT_EQ(VolumeLine(control->Setting()), "VOLUME 0/10");
    control->ToggleMute();
    EXPECT_EQ(VolumeLine(control->Setting()), "VOLUME MUTED");
}

TEST_F(VolumeControlTest, APauseStopsTheEffectsAndLowersTheSong) {
    Start({8, false});
    sound->PlaySound(4);
    control->SetPaused(true);
    std::vector<int> stopped = soundDevice.Stops();
    // Sorted because the order in which the voices stop doesn't matter, only that each of the
    // eight stops once, though only voice 4 was played.
    std::sort(stopped.begin(), stopped.end());
    EXPECT_EQ(stopped, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7})) << "every effect stops";
    // Level 8 takes off 600, and the pause adds its own offset on top: -270 - 600 = -870 before
    // kPausedSongHundredths.
    EXPECT_EQ(SongVolume(), kSong - 600 + kPausedSongHundredths) << "the song goes on quieter";
    // Counted after the pause began, so the sound played before it is already included.
    const size_t plays = soundDevice.Plays().size();
    sound->PlaySound(5);
    EXPECT_EQ(soundDevice.Plays().size(), plays) << "nothing starts while paused";
    // The level can change during a pause: level 9 takes off 300, and the pause's offset stays
    // until SetPaused(false).
    control->Louder();
    EXPECT_EQ(SongVolume(), kSong - 300 + kPausedSongHundredths);
    control->SetPaused(false);
    EXPECT_EQ(SongVolume(), kSong - 300);
    sound->PlaySound(5);
    EXPECT_EQ(soundDevice.Plays().size(), plays + 1);
}

TEST_F(VolumeControlTest, AReleasedEffectIsLeftAlone) {
    Start();
    sound->ReleaseSound(2);
    control->Set({6, false});
    // Voice 2 still reports the -750 it was loaded with, while voice 1 follows level 6 to -750 -
    // 1200 = -1950.
    EXPECT_EQ(EffectVolume(2), kEffects) << "its last volume, untouched since";
    EXPECT_EQ(EffectVolume(1), kEffects - 1200);
    music->CloseMusic();
    control->Set({4, false});
    // Level 4 would give -270 - 1800, but the device still reports the -1470 of level 6, set
    // before the music was closed.
    EXPECT_EQ(SongVolume(), kSong - 1200) << "a closed synthesiser is not asked";
}

}  // namespace
}  // namespace salvo::audio
