// The real sound and music devices. SDL's disk driver writes what the mixer mixes into a file
// (16-bit stereo at 44.1 kHz), so these tests hear what a sound card would play.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/mod_dx_music.h"
#include "audio/mod_dx_sound.h"
#include "audio/volume_control.h"
#include "audio_support.h"
#include "disk_audio.h"
#include "env_guard.h"
#include "platform/sound/headless_audio.h"
#include "platform/sound/sdl_audio.h"
#include "test_support.h"

namespace salvo::platform {
namespace {

using test::EnvGuard;
namespace fs = std::filesystem;

// The gain is 128 * 10^(volume / 2000), rounded to the nearest whole step: -750 gives 53.98 and so
// 54, while -5000 gives 0.4 and so silence. Volumes above 0 stay at 128, and the two INT32 limits
// check that extreme input neither overflows nor wraps.
TEST(MixerGainTest, HundredthsOfADecibelToTheMixersScale) {
    const struct {
        int32_t volume;
        int gain;
    } cases[] = {
        {0, 128},   {-750, 54},  // the effects
        {-270, 94},              // the song
        {-900, 45}, {-3000, 4}, {-2000, 13},      {-10000, 0},
        {-5000, 0}, {600, 128}, {INT32_MAX, 128}, {INT32_MIN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(MixerGain(c.volume), c.gain) << c.volume;
}

/// Frames of a canonical 16-bit mono wave file.
size_t WaveFrames(const fs::path& file) {
    // The canonical header takes 44 bytes and a mono sample takes 2, so a file of 8,844 bytes
    // holds 4,400 frames. The count is in frames of the file's own rate, and it can be added to
    // positions in the output only when that rate is 44.1 kHz too.
    return static_cast<size_t>((fs::file_size(file) - 44) / 2);
}

TEST(DiskAudioTest, TheSongAndEveryEffectAreHeard) {
    DiskAudio disk(nullptr);  // about ten times real time
    SdlMixer mixer;
    SdlSoundDevice soundDevice(mixer);
    SdlMusicDevice musicDevice(mixer);
    const fs::path folder = test::AssetDir() / "Audio";
    audio::modDXSound sound(soundDevice, folder);
    audio::modDXMusic music(musicDevice, folder);
    sound.SoundVolume = -750;
    sound.InitSounds();
    music.InitMusic();
    // This has to be an ASSERT: without a synthesiser no song would come, and the wait for its
    // first sound below would have nothing to find.
    ASSERT_TRUE(music.MusicReady) << "FluidSynth is there";
    music.LoadMusic(0);
    music.SetMusicVolume(65);
    music.PlayMusic();

    // The synthesiser takes a moment of the wall clock before its first note.
    const size_t first = disk.WaitForSound(0);
    // The range must be written to the file before its RMS is read, so each measurement here waits
    // for its last frame first.
    disk.WaitFor(first + 3 * kRate);
    const double song = disk.Rms(first, first + 3 * kRate);
    EXPECT_GT(song, kAudible) << "the song's first three seconds";
    std::cout << "song from frame " << first << ", 3 s: RMS " << song << " (" << Dbfs(song)
              << " dBFS)\n";

    music.StopMusic();
    // Sound mixed before the stop can still reach the file a little later. The silent stretch
    // therefore starts kLagFrames past what is written now, which lets the check demand exactly 0.
    const size_t stopped = disk.Written() + kLagFrames;
    disk.WaitFor(stopped + kRate / 4);
    EXPECT_EQ(disk.Rms(stopped, stopped + kRate / 4), 0) << "silence once the song stops";

    for (int16_t slot = 0; slot <= 7; ++slot) {
        const std::string file = sound.SoundFiles(slot);
        // The position is taken before PlaySound so that the start of the effect cannot be missed.
        // The search from there finds this effect and no other because the song has stopped and
        // the previous effect was waited out to its end.
        const size_t from = disk.Written();
        sound.PlaySound(slot);
        const size_t start = disk.WaitForSound(from);
        const size_t end = start + WaveFrames(folder / file);
        disk.WaitFor(end);
        const double rms = disk.Rms(start, end);
        EXPECT_GT(rms, kAudible) << file;
        std::cout << "slot " << slot << " " << file << ": RMS " << rms << " (" << Dbfs(rms)
                  << " dBFS)\n";
    }
}

TEST(DiskAudioTest, AReplayedSlotStartsAgainOnItsOwnVoice) {
    DiskAudio disk(nullptr);  // real time: the replay comes long before the first play ends
    SdlMixer mixer;
    SdlSoundDevice soundDevice(mixer);
    test::TempDir dir("salvo-steps");
    // A level step that marks the start: 0.1 s at 4000, then 1.9 s at 8000. Two voices at
    // once would add up to other levels.
    constexpr size_t kLead = kRate / 10;
    // With kRate at 44,100 the whole sound has 88,200 frames and its low lead 4,410.
    constexpr size_t kLength = 2 * kRate;
    std::vector<int16_t> steps(kLength, 8000);
    std::fill(steps.begin(), steps.begin() + kLead, int16_t{4000});
    test::WriteWave(dir.path() / "steps.wav", steps);
    audio::modDXSound sound(soundDevice, dir.path());
    sound.InitDirectSound();
    ASSERT_EQ(sound.LoadSound("steps.wav", true), 0);
    sound.SetSoundVolume(0, 0);  // full level: the mixer passes the samples unchanged

    sound.PlaySound(0);
    // Half a second is well past the 0.1 s lead, so the first play is at its high level when the
    // replay cuts in. A replay during the lead would merge both low stretches into one run and
    // hide the restart.
    disk.WaitFor(disk.Written() + kRate / 2);
    const size_t replay = disk.Written();
    sound.PlaySound(0);
    // The extra tenth of a second beyond the replay and the lag leaves room for the silence that
    // closes the run list.
    const size_t end = replay + kLength + kLagFrames + kRate / 10;
    disk.WaitFor(end);

    // The left channel as runs of one level: 0, low, high, other.
    const std::vector<int16_t> samples = disk.Samples(0, end);
    std::vector<std::pair<char, size_t>> runs;
    // Samples are interleaved left and right, so steps of two stay on the left channel and each
    // step is one frame. The run lengths below are therefore in frames.
    for (size_t i = 0; i < samples.size(); i += 2) {
        const int s = samples[i];
        // The margin of 8 absorbs small rounding. Two voices at once would reach 12,000 or 16,000
        // and show up as '?'.
        const char level = s == 0                   ? '0'
                           : std::abs(s - 4000) < 8 ? 'L'
                           : std::abs(s - 8000) < 8 ? 'H'
                                                    : '?';
        if (runs.empty() || runs.back().first != level) runs.push_back({level, 0});
        ++runs.back().second;
    }
    if (runs.front().first == '0') runs.erase(runs.begin());  // the output may start silent
    std::string levels;
    for (const auto& run : runs) levels += run.first;
    // This stops the test on a wrong pattern, which also guards the indexing of runs below. The
    // length of runs[1] goes unchecked, since it depends on the moment the replay was called.
    ASSERT_EQ(levels, "LHLH0") << "cut off by the replay, which starts from the beginning";
    EXPECT_EQ(runs[0].second, kLead);
    EXPECT_EQ(runs[2].second, kLead);
    EXPECT_EQ(runs[3].second, kLength - kLead) << "the replay plays whole";
}

/// The left channel's level where a steady sound plays, from the middle of the sound.
double SteadyLevel(const DiskAudio& disk, size_t start, size_t frames) {
    // Only the second quarter of the sound is read, which keeps its edges and a slightly misjudged
    // start out of the average. The sound must be long enough for that window to hold frames, or
    // the division below would be zero by zero.
    const std::vector<int16_t> samples = disk.Samples(start + frames / 4, start + frames / 2);
    double sum = 0;
    for (size_t i = 0; i < samples.size(); i += 2) sum += std::abs(samples[i]);
    return sum / static_cast<double>(samples.size() / 2);
}

TEST(DiskAudioTest, TheVolumeLevelStepsWhatIsHeardAndMuteSilencesIt) {
    DiskAudio disk("1");  // faster than real time: only the levels matter
    SdlMixer mixer;
    SdlSoundDevice soundDevice(mixer);
    SdlMusicDevice musicDevice(mixer);
    audio::VolumeControl volume(soundDevice, musicDevice);
    test::TempDir dir("salvo-volume");
    constexpr size_t kLength = kRate / 5;
    constexpr int16_t kSample = 16000;
    test::WriteWave(dir.path() / "tone.wav", std::vector<int16_t>(kLength, kSample));
    audio::modDXSound sound(volume.Sound(), dir.path());
    sound.InitDirectSound();
    ASSERT_EQ(sound.LoadSound("tone.wav", true), 0);
    sound.SetSoundVolume(0, -750);  // as the game sets every effect

    // Plays the tone once at the given setting and returns its level. Each call waits until its
    // tone is over, so the next one starts from silence and measures nothing left from before.
    const auto heard = [&](audio::VolumeSetting setting) {
        volume.Set(setting);
        const size_t from = disk.Written();
        sound.PlaySound(0);
        // A silent setting gives WaitForSound nothing to find, so this branch listens for a fixed
        // time instead: the lag plus the whole length of the tone. Sound leaking through anywhere
        // in that stretch would raise the RMS above 0.
        if (audio::Attenuation(setting) == audio::kSilentHundredths) {
            disk.WaitFor(from + kLagFrames + kLength);
            return disk.Rms(from, from + kLagFrames + kLength);
        }
        const size_t start = disk.WaitForSound(from);
        disk.WaitFor(start + kLength);
        return SteadyLevel(disk, start, kLength);
    };
    const double loudest = heard({10, false});
    // The gain is 54 of 128, so the tone of 16,000 should be heard at 6,750.
    EXPECT_NEAR(loudest, kSample * MixerGain(-750) / 128.0, 2) << "the game's own level";
    double previous = loudest;
    for (int level = 9; level >= 6; --level) {
        const double now = heard({level, false});
        const double step = 20 * std::log10(previous / now);
        std::cout << "level " << level << ": " << now << ", " << step << " dB below the last\n";
        // The attenuations are added before the one conversion to a gain. Level 6 is -750 - 1200 =
        // -1950, gain 14 and a level of 1,750, whereas two rounded gains in a row, 54 and 32,
        // would give about 1,687 and fail.
        EXPECT_NEAR(now, kSample * MixerGain(-750 - (10 - level) * 300) / 128.0, 2) << level;
        // The mixer's gain has 128 steps: at these levels a step of 3 dB comes out within 0.5.
        EXPECT_NEAR(step, 3.0, 0.5) << "level " << level;
        previous = now;
    }
    EXPECT_EQ(heard({6, true}), 0) << "muted";
    // Level 0 is silent by a rule of its own. Ten steps of 3 dB alone would end at -3750, which
    // still has a gain of 2.
    EXPECT_EQ(heard({0, false}), 0) << "the quietest level";
    EXPECT_NEAR(heard({10, false}), loudest, 1) << "back to the loudest";
}

/// The RMS of the song's first two seconds played from a fresh start at `setting`: a
/// synthesiser started afresh plays the same notes each time, so only the level differs.
double SongHeard(audio::VolumeSetting setting) {
    DiskAudio disk(nullptr);  // the synthesiser keeps to the wall clock
    SdlMixer mixer;
    SdlSoundDevice soundDevice(mixer);
    SdlMusicDevice musicDevice(mixer);
    // The setting is handed over at construction, before the song starts, so that the first notes
    // already play at the measured level.
    audio::VolumeControl volume(soundDevice, musicDevice, setting);
    audio::modDXMusic music(volume.Music(), test::AssetDir() / "Audio");
    music.InitMusic();
    // ASSERT macros return without a value and cannot be used in a function that returns a double,
    // so a missing synthesiser is reported by an exception, which fails the calling test.
    if (!music.MusicReady) throw std::runtime_error("no FluidSynth");
    music.LoadMusic(0);
    music.SetMusicVolume(65);
    music.PlayMusic();
    // The synthesiser's dither makes its output start at once, however quiet.
    const size_t start = disk.WaitForSound(0);
    disk.WaitFor(start + 2 * kRate);
    return disk.Rms(start, start + 2 * kRate);
}

TEST(DiskAudioTest, TheSongFollowsTheVolumeByTheSameStepsAsTheEffects) {
    const double loudest = SongHeard({10, false});
    const double quieter = SongHeard({6, false});
    const double muted = SongHeard({6, true});
    const double drop = 20 * std::log10(loudest / quieter);
    std::cout << "song: " << Dbfs(loudest) << " dBFS at 10, " << Dbfs(quieter) << " at 6, "
              << Dbfs(muted) << " muted\n";
    EXPECT_GT(quieter, kAudible);
    // Four steps of 3 dB; the mixer's gain rounds (94 and 24 of 128).
    EXPECT_NEAR(drop, 20 * std::log10(94.0 / 24.0), 0.5);
    // Muted, only the synthesiser's dither is left: a bit or so, some 90 dB down.
    EXPECT_LT(muted, 2) << "muted, the song plays unheard";
}

TEST(SdlAudioTest, WhatCannotBeLoadedFailsNamingIt) {
    // The guard has to come before the mixer, because SDL picks its audio driver from this
    // variable when audio starts. Being declared first, it is also destroyed last, after the mixer
    // and the devices are gone.
    EnvGuard driver("SDL_AUDIODRIVER", "dummy");
    test::TempDir dir("salvo-sdl-audio");
    test::WriteFile(dir.path() / "noise.wav", "RIFF but nothing else");
    SdlMixer mixer;
    SdlSoundDevice sound(mixer);
    SdlMusicDevice music(mixer);
    sound.Open();
    music.Open();
    // Passes only if the load throws a std::runtime_error whose text contains the full path. Other
    // exception types are not caught here and fail the test.
    const auto fails = [](auto&& load, const fs::path& file) {
        try {
            load(file);
            ADD_FAILURE() << file << " loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    };
    const auto wave = [&](const fs::path& f) { sound.LoadWave(f, 0); };
    const auto song = [&](const fs::path& f) { music.Load(f); };
    fails(wave, dir.path() / "missing.wav");
    fails(wave, dir.path() / "noise.wav");
    fails(song, dir.path() / "Music.mid");
    fails(song, dir.path() / "noise.wav");

    SdlMusicDevice noFont(mixer, (dir.path() / "none.sf2").string());
    // The missing soundfont is noticed on Open and not in the constructor, which runs outside the
    // EXPECT_THROW.
    EXPECT_THROW(noFont.Open(), std::runtime_error) << "no instruments, no synthesiser";
}

TEST(SdlAudioTest, ASoundFontThatCannotBeReadSaysOneLineAsAMissingOneDoes) {
    EnvGuard driver("SDL_AUDIODRIVER", "dummy");
    test::TempDir dir("salvo-sdl-audio");
    std::ifstream real(SdlMusicDevice::kSoundFont, std::ios::binary);
    std::string bank((std::istreambuf_iterator<char>(real)), std::istreambuf_iterator<char>());
    // An unreadable soundfont would leave the string empty. The check also makes sure that the
    // first 1000 bytes really are a shortened bank.
    ASSERT_GT(bank.size(), 1000u);
    test::WriteFile(dir.path() / "garbage.sf2", "just some bytes, no soundfont at all");
    // The explicit length of 16 is needed because the text holds NUL bytes, at which a plain C
    // string would end. The result is a RIFF file of the wrong kind: WAVE where a bank is
    // expected.
    test::WriteFile(dir.path() / "wave.sf2", std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
    test::WriteFile(dir.path() / "cut.sf2", bank.substr(0, 1000));
    struct Case {
        const char* file;
        std::string line;
    };
    const std::string at = (dir.path() / "").string();
    const Case cases[] = {
        {"none.sf2", "cannot open the soundfont " + at + "none.sf2: No such file or directory"},
        {"garbage.sf2", "cannot read the soundfont " + at + "garbage.sf2: not a SoundFont 2 bank"},
        {"wave.sf2", "cannot read the soundfont " + at + "wave.sf2: not a SoundFont 2 bank"},
        {"cut.sf2", "cannot read the soundfont " + at + "cut.sf2: the file is cut short (1000 of " +
                        std::to_string(bank.size()) + " bytes)"},
    };
    SdlMixer mixer;
    for (const Case& c : cases) {
        SdlMusicDevice device(mixer, (dir.path() / c.file).string());
        audio::modDXMusic music(device, test::AssetDir() / "Audio");
        std::vector<std::string> lines;
        music.ReportSilence = [&](const std::string& line) { lines.push_back(line); };
        music.InitMusic();
        // Loading and playing go on after the failed start on purpose: the single expected line
        // shows that neither call throws or reports the silence again.
        music.LoadMusic(0);
        music.PlayMusic();
        EXPECT_FALSE(music.MusicReady);
        EXPECT_THAT(lines, ::testing::ElementsAre("the match runs without music: " + c.line));
    }
    EXPECT_NO_THROW(CheckSoundFont(SdlMusicDevice::kSoundFont));
}

/// `wave` with the 32-bit length field at `offset` set to `length`.
std::string WithLength(std::string wave, size_t offset, uint32_t length) {
    // Writes the length little-endian, as RIFF stores it: 0x1BAC89D2 becomes the bytes D2 89 AC
    // 1B. An offset that leaves the string makes at() throw instead of writing outside it.
    for (size_t i = 0; i < 4; ++i) wave.at(offset + i) = static_cast<char>(length >> (8 * i));
    return wave;
}

TEST(SdlAudioTest, TheHeadlessDeviceRefusesWhatTheRealOneRefusesInTheSameWords) {
    EnvGuard driver("SDL_AUDIODRIVER", "dummy");
    test::TempDir dir("salvo-sdl-audio");
    SdlMixer mixer;
    SdlSoundDevice real(mixer);
    HeadlessSoundDevice headless;
    real.Open();
    headless.Open();
    // In the canonical layout the format chunk's length is at offset 16 and the data chunk's at
    // 40, or at 32 once the first 8 bytes are cut off. The sound of one sample a second has 4,800
    // bytes, thus 2,400 seconds, which would grow to some 423 MB as 16-bit stereo at 44.1 kHz.
    const struct {
        const char* name;
        std::string bytes;
        const char* refusal;  ///< part of the message; nullptr: the sound loads
    } cases[] = {
        {"the mixer's own format", test::WaveBytes(44100, 2, 16, 4000), nullptr},
        {"mono at 22,050 Hz", test::WaveBytes(22050, 1, 16, 4000), nullptr},
        {"8 bits", test::WaveBytes(8000, 1, 8, 800), nullptr},
        {"no format chunk", test::WaveBytes(44100, 1, 16, 400, false), ""},
        {"12-bit samples", test::WaveBytes(44100, 1, 12, 400), ""},
        {"a header and nothing else", test::WaveBytes(44100, 1, 16, 0).substr(0, 12), ""},
        {"one sample a second", test::WaveBytes(1, 1, 16, 4800),
         "at 1 samples a second would need"},
        // SDL would allocate what these lengths claim before reading: 464 MB and 2 GB.
        {"samples claiming 464 MB", WithLength(test::WaveBytes(44100, 1, 16, 400), 40, 0x1BAC89D2),
         "cut short: its chunk \"data\" claims 464292306 bytes, but only 400 follow"},
        {"a format chunk claiming 2 GB",
         WithLength(test::WaveBytes(44100, 1, 16, 400), 16, 0x7FFFFFFF),
         "cut short: its chunk \"fmt \" claims 2147483647 bytes"},
        {"no RIFF head, samples claiming 4 GB",
         WithLength(test::WaveBytes(44100, 1, 16, 4).substr(8), 32, 0xFF000000),
         "cut short: its chunk \"data\" claims 4278190080 bytes, but only 4 follow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir.path() / "gun1.wav";
        test::WriteFile(file, c.bytes);
        // Both strings start empty for each case, and empty afterwards means that the sound
        // loaded.
        std::string realSays, headlessSays;
        try {
            real.LoadWave(file, 0);
        } catch (const std::runtime_error& e) {
            realSays = e.what();
        }
        try {
            headless.LoadWave(file, 0);
        } catch (const std::runtime_error& e) {
            headlessSays = e.what();
        }
        // Comparing the whole messages covers the sounds that load as well, where both must be
        // empty. Both devices get the same path, so the file name cannot make the texts differ.
        EXPECT_EQ(headlessSays, realSays);
        if (!c.refusal) {
            EXPECT_EQ(realSays, "");
            // Leaving here keeps the null refusal away from find(), which needs a real string.
            continue;
        }
        EXPECT_NE(realSays.find("cannot read the sound " + file.string() + ": "), std::string::npos)
            << realSays;
        // An empty refusal is found in every string, so those cases check only the opening words
        // and the path above, plus the agreement of the two devices.
        EXPECT_NE(realSays.find(c.refusal), std::string::npos) << realSays;
    }
}

TEST(SdlAudioTest, WithoutFluidSynthTheMusicStaysOff) {
    EnvGuard driver("SDL_AUDIODRIVER", "dummy");
    // SDL_mixer looks at this variable when it loads its music backends, so it must be set before
    // the mixer exists. InitMusic is then expected to return normally and leave MusicReady false.
    EnvGuard noSynth("SDL_MIXER_DISABLE_FLUIDSYNTH", "1");
    SdlMixer mixer;
    SdlMusicDevice device(mixer);
    audio::modDXMusic music(device, test::AssetDir() / "Audio");
    music.InitMusic();
    EXPECT_FALSE(music.MusicReady);
}

TEST(ProgramTest, WithoutAnAudioDeviceTheGameSaysSoAndEnds) {
    test::TempDir dir("salvo-no-audio");
    const fs::path err = dir.path() / "stderr.txt";
    // No display and an audio driver that does not exist; the timeout only stops a hang.
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SALVO_NO_MESSAGE_BOX SDL_VIDEODRIVER=dummy "
        "SDL_AUDIODRIVER=no-such-driver timeout 60 '" SALVO_BIN_DIR "/salvo' >/dev/null 2>'" +
        err.string() + "'";
    const int status = std::system(command.c_str());
    // system() returns a wait status, not the exit code, so it has to be unpacked. A hang ended by
    // timeout exits with 124 and fails the next check, which asks for 1.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(err);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The count is asserted before the two lines are indexed.
    ASSERT_EQ(lines.size(), 2u) << "SDL's reason and the message, nothing else";
    // rfind with position 0 can match only at the start, which makes this a test of the prefix.
    EXPECT_EQ(lines[0].rfind("salvo: cannot start SDL audio: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("no-such-driver"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "Salvo: Unable to initialize DirectSound.");
}

}  // namespace
}  // namespace salvo::platform
