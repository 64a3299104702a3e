/*
 * Checks what the game asks of its sound and music devices by running it against headless ones
 * that record plays, volumes and song starts. The slot and music tests put modDXSound or
 * modDXMusic straight on such a device with a temporary folder, while the game tests drive a whole
 * form through GameFixture and look at the same records. Two more tests call headless::Run on a
 * linked copy of the program folder in which one file is missing or damaged, and judge the exit
 * code and the error text. Throughout, the device is opened first, then sounds or songs are
 * loaded, then played.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/mod_dx_music.h"
#include "audio/mod_dx_sound.h"
#include "audio_support.h"
#include "common/numeric.h"
#include "game_fixture.h"
#include "headless/runner.h"
#include "platform/sound/headless_audio.h"
#include "test_support.h"

namespace salvo {
namespace {

using Play = platform::HeadlessSoundDevice::Play;

/// The program folder again, as links, leaving out `missing` (a path below the folder).
void LinkProgramFolder(const std::filesystem::path& to, const std::filesystem::path& missing) {
    namespace fs = std::filesystem;
    // The iterator yields a folder before what lies in it, so the target folder exists by the time
    // a link is put there.
    for (const auto& entry : fs::recursive_directory_iterator(test::AssetDir())) {
        const fs::path relative = fs::relative(entry.path(), test::AssetDir());
        // Only the entry itself is passed over, so `missing` has to name a file: the contents of a
        // skipped folder would still be visited.
        if (relative == missing) continue;
        // Folders are made anew and only files are linked, so a test can put its own file into the
        // copy without adding anything to the real assets.
        if (entry.is_directory())
            fs::create_directories(to / relative);
        else
            fs::create_symlink(entry.path(), to / relative);
    }
}

// ---- Sound effects ------------------------------------------------------------------------

class SoundSlotsTest : public ::testing::Test {
  protected:
    // The members are complete before this body runs, so the folder is there to write to, and the
    // sound files exist before any test loads one.
    SoundSlotsTest() {
        for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav"})
            test::WriteWave(dir.path() / name, {0, 100, -100});
        sound.InitDirectSound();
    }
    // Shows the whole table as one list, with "-" for a free slot, so that a comparison also
    // checks the table's length.
    std::vector<std::string> Sources() const {
        std::vector<std::string> out;
        for (const audio::SoundSlot& s : sound.SoundSlots) out.push_back(s.Free ? "-" : s.Source);
        return out;
    }
    // The order of these three members matters: `sound` takes the device and the path when it is
    // built, so both must come before it, and they are then destroyed after it.
    test::TempDir dir{"salvo-sound"};
    platform::HeadlessSoundDevice device;
    audio::modDXSound sound{device, dir.path()};
};

// The table goes from one free slot to three loaded ones. Releasing slot 1 leaves a gap, which
// d.wav fills instead of taking a slot 3.
TEST_F(SoundSlotsTest, LoadTakesTheLowestFreeSlotAndGrowsOneAtATime) {
    EXPECT_EQ(Sources(), (std::vector<std::string>{"-"})) << "one free slot to start with";
    EXPECT_EQ(sound.LoadSound("a.wav", true), 0);
    EXPECT_EQ(sound.LoadSound("b.wav", true), 1);
    EXPECT_EQ(sound.LoadSound("c.wav", true), 2);
    sound.ReleaseSound(1);
    EXPECT_EQ(Sources(), (std::vector<std::string>{"a.wav", "-", "c.wav"}));
    EXPECT_EQ(sound.LoadSound("d.wav", true), 1) << "a released slot is used again";
    sound.ReleaseSound(0);

    // Four calls leave three plays, because slot 0 has just been released. The repeated slot 1
    // gives a second entry of its own.
    for (const int16_t slot : {0, 1, 2, 1}) sound.PlaySound(slot);
    EXPECT_EQ(device.Plays(), (std::vector<Play>{{1, "d.wav"}, {2, "c.wav"}, {1, "d.wav"}}))
        << "a free slot is silent; each slot plays on its own voice";

    sound.ReleaseAllSounds();
    EXPECT_EQ(Sources(), (std::vector<std::string>{"-", "-", "-"})) << "the table never shrinks";
    sound.PlaySound(2);
    EXPECT_EQ(device.Plays().size(), 3u) << "nothing plays after the release";
    // A free slot inside the table is silent, but an index outside it throws: with three slots, 3
    // is the first one too high.
    EXPECT_THROW(sound.PlaySound(3), std::out_of_range);
    EXPECT_THROW(sound.PlaySound(-1), std::out_of_range);
}

// The second argument of LoadSound decides whether the sound gets volume control. Slot 0 has it,
// slot 1 was loaded without it, and slot 2 had it but is released before the volume is set.
TEST_F(SoundSlotsTest, VolumeReachesOnlyLoadedSlotsWithVolumeControl) {
    sound.LoadSound("a.wav", true);
    sound.LoadSound("b.wav", false);
    sound.LoadSound("c.wav", true);
    sound.ReleaseSound(2);
    // The same call goes to all three slots, so it must also pass without an exception on the two
    // that cannot take a volume.
    for (const int16_t slot : {0, 1, 2}) sound.SetSoundVolume(slot, -300);
    EXPECT_EQ(device.VolumeOf(0), -300);
    EXPECT_EQ(device.VolumeOf(1), std::nullopt) << "made without volume control";
    EXPECT_EQ(device.VolumeOf(2), std::nullopt) << "free";
}

TEST(SoundEffectsTest, StartUpLoadsTheEightFilesIntoTheirSlotsAtItsVolume) {
    platform::HeadlessSoundDevice device;
    audio::modDXSound sound(device, test::AssetDir() / "Audio");
    // Has to be set before InitSounds, which gives the volume to the sounds as it loads them.
    sound.SoundVolume = -750;
    sound.InitSounds();
    const char* files[] = {"Xplode1.wav", "Xplode2.wav", "Xplode3.wav", "Xplode4.wav",
                           "gun1.wav",    "gun2.wav",    "fire1.wav",   "fire2.wav"};
    // Stops the test on a wrong size, since the loop below indexes the table up to 7.
    ASSERT_EQ(sound.SoundSlots.size(), 8u);
    // File number, sound index and slot must agree, because callers pass constants such as
    // kEnemyKind1Fires straight to PlaySound as a slot.
    for (int16_t i = 0; i <= 7; ++i) {
        EXPECT_EQ(sound.SoundFiles(i), files[i]);
        EXPECT_EQ(sound.SoundIndex(i), i);
        EXPECT_EQ(sound.SoundSlots[i].Source, files[i]);
        EXPECT_EQ(device.VolumeOf(i), -750) << files[i];
    }
    // Two enemy twin guns firing in one frame: one voice, cut off and started again.
    sound.PlaySound(audio::kEnemyKind1Fires);
    sound.PlaySound(audio::kEnemyKind1Fires);
    EXPECT_EQ(device.Plays(), (std::vector<Play>{{5, "gun2.wav"}, {5, "gun2.wav"}}));
}

// A missing file, a file that is no wave at all, a 12-bit one and one without its format chunk
// must all end the run with code 1 and the file's name in the error text.
TEST(SoundEffectsTest, AWaveFileThatCannotBeReadStopsStartUpNamingIt) {
    const struct {
        const char* file;
        std::optional<std::string> contents;  ///< none: the file is missing
    } cases[] = {
        {"fire1.wav", std::nullopt},
        {"gun2.wav", "not a sound"},
        // Wave headers that the mixer's decoder refuses.
        {"gun1.wav", test::WaveBytes(44100, 1, 12, 400)},
        {"Xplode2.wav", test::WaveBytes(44100, 1, 16, 400, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        test::TempDir dir("salvo-wave");
        LinkProgramFolder(dir.path(), std::filesystem::path("Audio") / c.file);
        // The link to this file was left out above. Had it been there, writing to it would have
        // gone through to the real asset.
        if (c.contents) test::WriteFile(dir.path() / "Audio" / c.file, *c.contents);

        std::ostringstream err;
        // With three passes asked for, a start-up that wrongly succeeded would end soon and return
        // 0 instead of 1.
        const headless::Options options = headless::ParseOptions({"--passes", "3"}, dir.path());
        EXPECT_EQ(headless::Run(options, err), 1);
        EXPECT_NE(err.str().find(c.file), std::string::npos) << err.str();
    }
}

class AudioGameTest : public test::GameFixture {};

TEST_F(AudioGameTest, NoSoundDeviceEndsStartUpWithTheMessageBeforeAnythingElse) {
    // The failure is arranged before Load, which is where the form opens the sound device.
    sound.FailOpen("no audio device here");
    // Caught by hand because two texts are checked: what() is the fixed message for the player,
    // and Reason() carries the device's own words.
    try {
        form->Load();
        FAIL() << "start-up went on";
    } catch (const audio::SoundUnavailable& e) {
        EXPECT_STREQ(e.what(), "Unable to initialize DirectSound.");
        EXPECT_EQ(e.Reason(), "no audio device here");
    }
    // These checks fix the order of start-up: sound is opened before the music, the map and the
    // display, so its failure leaves those three untouched.
    EXPECT_FALSE(music.IsOpen()) << "no music starts";
    EXPECT_TRUE(music.Starts().empty());
    EXPECT_EQ(form->worldWidth, 0) << "the map is not read";
    EXPECT_FALSE(display.IsOpen());
}

// The song is ended three times: on the title screen, at the flip of pass 2 and in the yield of
// pass 3. The starts counted at the flips of passes 0 to 5 are therefore 2, 2, 2, 3, 4, 4, each
// rise coming one pass after an end.
TEST_F(AudioGameTest, SongStartsBeforeTheTitleAndAgainWithinOnePassAfterItEnds) {
    size_t startsAtTitle = 0;
    std::vector<size_t> startsAtFlip;  // index: pass
    display.SetFlipObserver([&](const platform::Surface&) {
        // The pass number is negative while the title shows, which keeps those flips out of the
        // list that is indexed by pass.
        const int64_t pass = form->PassNumber();
        if (pass < 0) {
            startsAtTitle = music.Starts().size();
            music.EndSong();  // nothing restarts it on the title screen
            return;
        }
        startsAtFlip.push_back(music.Starts().size());
        if (pass == 2) music.EndSong();  // after this pass's upkeep
        if (pass == 5) form->loop.running = false;
    });
    pump.SetPumpHook([&] {
        if (form->PassNumber() == 3) music.EndSong();  // in the yield, after the upkeep
    });
    // The observer and the hook are set before this call so that the title's flips are counted
    // too.
    StartMatch();
    // The game's music setting of 65 gives 65 x 42 - 3000 = -270.
    EXPECT_EQ(music.MasterVolume(), -270);
    EXPECT_EQ(music.Starts().size(), 1u) << "no restart while the title shows";
    RunUntilLoopEnds();
    EXPECT_EQ(startsAtTitle, 1u);
    EXPECT_EQ(startsAtFlip, (std::vector<size_t>{2, 2, 2, 3, 4, 4}))
        << "the first pass restarts the song; an end in pass 2 or in its yield is mended in the "
           "next pass";
    for (const auto& file : music.Starts())
        EXPECT_EQ(file, test::AssetDir() / "Audio" / "Music.mid");
}

// The play list is compared as a whole, so it also shows that nothing sounded before this call.
TEST_F(AudioGameTest, PlaySoundReachesTheSlotAndUnloadReleasesEverything) {
    StopAfterPass(0);
    StartMatch();
    form->PlaySound(audio::kPlayerKind2Destroyed);
    EXPECT_EQ(sound.Plays(), (std::vector<Play>{{3, "Xplode4.wav"}}));
    RunUntilLoopEnds();
    form->Unload();
    EXPECT_FALSE(display.IsOpen());
    EXPECT_FALSE(music.IsOpen());
    EXPECT_FALSE(music.AnySongPlaying());
    // Unloading frees the slots but keeps all eight. Without this check the loop below would pass
    // on an empty table.
    ASSERT_EQ(form->sound.SoundSlots.size(), 8u);
    for (const audio::SoundSlot& slot : form->sound.SoundSlots) EXPECT_TRUE(slot.Free);
}

TEST_F(AudioGameTest, AFightIsHeardBySideAndKind) {
    StartMatch();
    Module1& m = form->match.Arrange().module;
    // An enemy robot of each kind among the player's robots: everybody is within range.
    const struct { int16_t index, x, y; } arrivals[] = {{0, 330, 330}, {3, 430, 230}};
    for (const auto& a : arrivals) {
        // The position is written to the unit and to its record, so that both agree on where the
        // robot stands.
        form->match.Arrange().squads.EnemyUnits(a.index)->SetPosition(a.x, a.y);
        m.EnemyRobots(a.index).X = a.x;
        m.EnemyRobots(a.index).Y = a.y;
    }
    constexpr int16_t kGuns[] = {audio::kPlayerKind1Fires, audio::kEnemyKind1Fires,
                                 audio::kPlayerKind2Fires, audio::kEnemyKind2Fires};
    // Looks through all plays since the start, so a sound once heard stays heard and the guns need
    // not fire in the same pass.
    const auto heard = [&](int16_t voice) {
        return std::any_of(sound.Plays().begin(), sound.Plays().end(),
                           [&](const Play& p) { return p.voice == voice; });
    };
    const auto anExplosion = [&] { return heard(0) || heard(1) || heard(2) || heard(3); };
    constexpr int64_t kPatience = 6000;  // passes; this fight ends far sooner
    display.SetFlipObserver([&](const platform::Surface&) {
        // Checked at each flip. The loop ends as soon as four guns and one explosion have sounded,
        // or at the pass limit, where the expectations below fail instead of the test running on.
        const bool allGuns = std::all_of(std::begin(kGuns), std::end(kGuns), heard);
        if ((allGuns && anExplosion()) || form->PassNumber() >= kPatience)
            form->loop.running = false;
    });
    RunUntilLoopEnds();
    for (const int16_t gun : kGuns) EXPECT_TRUE(heard(gun)) << "gun of slot " << gun;
    EXPECT_TRUE(anExplosion());
    const char* files[] = {"Xplode1.wav", "Xplode2.wav", "Xplode3.wav", "Xplode4.wav",
                           "gun1.wav",    "gun2.wav",    "fire1.wav",   "fire2.wav"};
    // A voice carries its slot's number, so it also serves as the index of the file that must have
    // been played.
    for (const Play& p : sound.Plays()) ASSERT_EQ(p.file, files[p.voice]) << p.voice;
}

/// A program folder without the song.
struct FolderWithoutSong {
    FolderWithoutSong() { LinkProgramFolder(dir.path(), "Audio/Music.mid"); }
    test::TempDir dir{"salvo-nosong"};
};

// The folder is a base class, listed first, because bases are built in order: GameFixture needs
// the finished folder's path, and a member would be built too late.
class NoSongGameTest : protected FolderWithoutSong, public test::GameFixture {
  protected:
    NoSongGameTest() : GameFixture(dir.path()) {}
};

TEST_F(NoSongGameTest, GamePlaysSilentOfMusic) {
    StopAfterPass(9);
    StartMatch();
    RunUntilLoopEnds();
    EXPECT_EQ(form->PassNumber(), 9);
    // MusicReady tells only whether the synthesiser opened, so it cannot be used to ask whether a
    // song is loaded.
    EXPECT_TRUE(form->music.MusicReady) << "the synthesiser is there, the song is not";
    EXPECT_TRUE(music.Starts().empty());
    form->PlaySound(audio::kEnemyKind2Fires);
    EXPECT_EQ(sound.Plays(), (std::vector<Play>{{7, "fire2.wav"}})) << "the effects still play";
}

// Unlike a bad sound effect, a bad song does not fail the run: the exit code stays 0 and the error
// text is one line naming the song.
TEST(HeadlessSongTest, AMissingOrDamagedSongIsOneLineAndTheRunGoesOn) {
    const struct {
        const char* contents;  ///< nullptr: no song at all
        const char* line;
    } cases[] = {
        {nullptr, "salvo-headless: the match runs without music: cannot open the song "},
        {"", "salvo-headless: the match runs without music: cannot read the song "},
        {"MThd and then nothing", "salvo-headless: the match runs without music: cannot read "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents ? c.contents : "missing");
        test::TempDir dir("salvo-nosong");
        LinkProgramFolder(dir.path(), "Audio/Music.mid");
        // A null entry leaves the song missing, which is reported as "cannot open"; a file that
        // exists but is no song is reported as "cannot read".
        if (c.contents) test::WriteFile(dir.path() / "Audio" / "Music.mid", c.contents);
        std::ostringstream err;
        EXPECT_EQ(headless::Run(headless::ParseOptions({"--passes", "3"}, dir.path()), err), 0);
        const std::string said = err.str();
        // Searching backwards from position 0 can match only at the very start, so this requires
        // the text to begin with the line.
        EXPECT_EQ(said.rfind(c.line, 0), 0u) << said;
        EXPECT_NE(said.find("Music.mid"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

// ---- Music --------------------------------------------------------------------------------

class MusicTest : public ::testing::Test {
  protected:
    /// A song of one empty track.
    static constexpr char kSong[] =
        "MThd\0\0\0\x06\0\x01\0\x01\0\x60"
        "MTrk\0\0\0\x04\0\xFF\x2F\0";
    // The length is given because the song contains zero bytes, at which a plain conversion would
    // stop; the 1 taken off is the literal's closing zero.
    MusicTest() { test::WriteFile(dir.path() / "Music.mid", std::string(kSong, sizeof kSong - 1)); }
    test::TempDir dir{"salvo-music"};
    platform::HeadlessMusicDevice device;
    audio::modDXMusic music{device, dir.path()};
};

// The largest setting that fits is 780: 780 x 42 = 32760, less 3000 is 29760. The smallest is
// -708: -29736 less 3000 is -32736, while -709 would give -32778, below -32768.
TEST_F(MusicTest, VolumeIsFortyTwoStepsAboveMinus3000In16BitArithmetic) {
    music.InitMusic();
    ASSERT_TRUE(music.MusicReady);
    EXPECT_EQ(device.MasterVolume(), -900) << "the synthesiser's level before the game sets one";
    const struct {
        int16_t setting;
        int32_t master;
    } fits[] = {{65, -270}, {0, -3000}, {780, 29760}, {-708, -32736}};
    for (const auto& c : fits) {
        music.SetMusicVolume(c.setting);
        EXPECT_EQ(device.MasterVolume(), c.master) << c.setting;
    }
    // 781 x 42 leaves 16 bits; -709 x 42 fits but taking 3000 away does not.
    for (const int16_t overflowing : {781, -709, 32767, -32768})
        EXPECT_THROW(music.SetMusicVolume(overflowing), OverflowError) << overflowing;
    EXPECT_EQ(device.MasterVolume(), -32736) << "an overflow sets nothing";
}

// UpdateMusic starts the song only when it is silent, PlayMusic restarts it regardless, and after
// CloseMusic neither does anything.
TEST_F(MusicTest, PlayStartsAfreshAndCloseStopsForGood) {
    music.InitMusic();
    music.LoadMusic(0);
    music.UpdateMusic();
    EXPECT_EQ(device.Starts().size(), 1u) << "a loaded song that is not sounding starts";
    music.PlayMusic();
    EXPECT_EQ(device.Starts().size(), 2u) << "playing a sounding song starts it again";
    EXPECT_TRUE(device.AnySongPlaying());
    music.UpdateMusic();
    EXPECT_EQ(device.Starts().size(), 2u) << "a sounding song is left alone";
    EXPECT_THROW(music.LoadMusic(2), std::out_of_range);
    music.StopMusic();
    EXPECT_FALSE(device.AnySongPlaying());

    music.CloseMusic();
    EXPECT_FALSE(device.IsOpen());
    // The flag stays true after the close, so the silence of the two calls below does not come
    // from it.
    EXPECT_TRUE(music.MusicReady);
    music.PlayMusic();
    music.UpdateMusic();
    EXPECT_EQ(device.Starts().size(), 2u) << "after the close nothing starts the song";
}

TEST_F(MusicTest, WithoutASynthesiserEveryCallIsSilent) {
    device.FailOpen();
    music.InitMusic();
    EXPECT_FALSE(music.MusicReady);
    music.LoadMusic(0);
    // With a synthesiser this setting throws OverflowError, so getting past it shows that the
    // arithmetic is skipped.
    music.SetMusicVolume(32767);  // not even computed
    music.PlayMusic();
    music.UpdateMusic();
    music.StopMusic();
    music.CloseMusic();
    EXPECT_TRUE(device.Starts().empty());
    EXPECT_EQ(device.MasterVolume(), std::nullopt);
}

TEST_F(MusicTest, WithoutMusicOneLineSaysWhy) {
    std::vector<std::string> lines;
    // All three music objects report into the same list, so the counts below run on: 0, then 1,
    // then 2.
    const auto listen = [&](audio::modDXMusic& m) {
        m.ReportSilence = [&](const std::string& line) { lines.push_back(line); };
    };
    listen(music);
    music.InitMusic();
    music.LoadMusic(0);
    music.PlayMusic();
    music.UpdateMusic();
    EXPECT_TRUE(lines.empty()) << "a song that plays needs no word";

    std::filesystem::remove(dir.path() / "Music.mid");
    audio::modDXMusic noSong(device, dir.path());
    listen(noSong);
    noSong.InitMusic();
    noSong.LoadMusic(0);
    noSong.UpdateMusic();
    // The failed load reports once, and the UpdateMusic after it adds nothing.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "the match runs without music: cannot open the song " +
                            (dir.path() / "Music.mid").string());

    platform::HeadlessMusicDevice none;
    none.FailOpen();
    audio::modDXMusic noSynthesiser(none, dir.path());
    listen(noSynthesiser);
    noSynthesiser.InitMusic();
    noSynthesiser.LoadMusic(0);
    // Loading after the failed opening adds no second line about the song, although that file is
    // missing as well.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "the match runs without music: no MIDI synthesiser");
}

TEST_F(MusicTest, ASongThatCannotBeReadLeavesTheGameSilent) {
    // The cast gives the list one element type; a bare nullptr beside string literals would not
    // compile here.
    for (const char* contents : {static_cast<const char*>(nullptr), "RIFF, not a song", "MThd"}) {
        SCOPED_TRACE(contents ? contents : "missing");
        // Takes away the fixture's good song in the first round and the previous bad one later;
        // removing a file that is not there is no error.
        std::filesystem::remove(dir.path() / "Music.mid");
        if (contents) test::WriteFile(dir.path() / "Music.mid", contents);
        audio::modDXMusic fresh(device, dir.path());
        fresh.InitMusic();
        EXPECT_NO_THROW(fresh.LoadMusic(0));
        fresh.PlayMusic();
        fresh.UpdateMusic();  // no song: nothing to ask about
        // The device is shared by all rounds, so this also covers the rounds before.
        EXPECT_TRUE(device.Starts().empty());
    }
}

}  // namespace
}  // namespace salvo
