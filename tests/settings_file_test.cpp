// The settings that last: the file's text both ways, damage and failures that never stop the
// game, and the command line over the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "program/settings_file.h"
#include "test_support.h"

namespace salvo {
namespace {

namespace fs = std::filesystem;

// The sets cover the defaults, both window modes, mute on and off, and the volume at both ends of
// its range, 0 and 10.
TEST(SettingsTextTest, WhatIsWrittenReadsBackTheSame) {
    for (const Settings& s : {Settings{}, Settings{true, {0, true}}, Settings{false, {7, false}},
                              Settings{true, {10, true}}}) {
        const ParsedSettings parsed = ParseSettings(FormatSettings(s));
        EXPECT_EQ(parsed.damage, "") << FormatSettings(s);
        EXPECT_EQ(parsed.settings, s) << FormatSettings(s);
    }
}

// A Settings is written as windowed, then volume and mute. Text that names only some of them keeps
// the defaults for the others: full screen, volume 10, not muted.
TEST(SettingsTextTest, ReadsWhatItNamesAndTakesTheDefaultsForTheRest) {
    const struct {
        const char* text;
        Settings settings;
    } cases[] = {
        {"", Settings{}},
        {"# nothing but a comment\n\n", Settings{}},
        {"volume = 4\n", Settings{false, {4, false}}},
        {"  mute=on  \r\nwindow\t=\twindow\r\n", Settings{true, {10, true}}},
        {"window = fullscreen\nvolume = 0", Settings{false, {0, false}}},  // no last line end
    };
    for (const auto& c : cases) {
        const ParsedSettings parsed = ParseSettings(c.text);
        EXPECT_EQ(parsed.damage, "") << c.text;
        EXPECT_EQ(parsed.settings, c.settings) << c.text;
    }
}

// The text is shared by the parser's test and the file's test, so the two expect the same words.
std::string LoneCr(int line) {
    return "line " + std::to_string(line) +
           ": a CR alone ends a line here; a settings file's line ends must be LF (or CR LF), "
           "not the CR of old Macintosh files";
}

TEST(SettingsTextTest, ADamagedTextGivesTheDefaultsAndNamesTheLine) {
    const struct {
        std::string text;
        std::string damage;
    } cases[] = {
        {"volume = 3\ncolour = red\n", "line 2: unknown setting \"colour\""},
        {"volume = 11\n", "line 1: \"11\" is not a volume (0 to 10)"},
        {"volume = -1\n", "line 1: \"-1\" is not a volume (0 to 10)"},
        {"volume = 5x\n", "line 1: \"5x\" is not a volume (0 to 10)"},
        {"volume =\n", "line 1: \"\" is not a volume (0 to 10)"},
        {"mute = yes\n", "line 1: \"yes\" is not on or off"},
        {"window = big\n", "line 1: \"big\" is not a window mode (fullscreen or window)"},
        {"mute = on\nmute = off\n", "line 2: mute is set twice"},
        {"\n\nvolume 5\n", "line 3: not a setting: \"volume 5\""},
        {std::string("\x7f\x45LF\x02\x01\x01", 7),
         "line 1: not a setting: \"\\x7FELF\\x02\\x01\\x01\""},
        // Old Macintosh line ends: read by LF the whole file is one line, a comment.
        {"# Salvo's settings\rwindow = window\rvolume = 3\r", LoneCr(1)},
        {"volume = 3\nmute = on\rwindow = window\n", LoneCr(2)},
        {"volume = 3\n\r\r\n", LoneCr(2)},
    };
    for (const auto& c : cases) {
        const ParsedSettings parsed = ParseSettings(c.text);
        EXPECT_EQ(parsed.damage, c.damage) << c.text;
        // A good line before the bad one does not count: "volume = 3" followed by an unknown
        // setting still gives volume 10.
        EXPECT_EQ(parsed.settings, Settings{}) << "the defaults, not a part: " << c.text;
    }
}

// What a SettingsFile reports is gathered in lines, so a test can check both the words and how
// often they were said.
class SettingsFileTest : public testing::Test {
  protected:
    // Each call makes a new object on the same path, which stands for another start of the game.
    // The reporter points into this fixture, so the object must not outlive it.
    SettingsFile FileAt(const fs::path& file) {
        return SettingsFile(file, [this](const std::string& line) { lines.push_back(line); });
    }
    test::TempDir dir{"salvo-settings"};
    // Built from dir, so it must stay below it. The "salvo" folder does not exist yet: a test that
    // writes the file by hand makes it first, and Save has to make it itself.
    fs::path file = dir.path() / "salvo" / "settings";
    std::vector<std::string> lines;
};

TEST_F(SettingsFileTest, NoFileMeansTheDefaultsSilently) {
    SettingsFile settings = FileAt(file);
    EXPECT_EQ(settings.Load(), Settings{});
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(fs::exists(file)) << "reading writes nothing";
}

TEST_F(SettingsFileTest, SavedSettingsAreLoadedAtTheNextStart) {
    const Settings chosen{true, {3, true}};
    // One object saves and another loads, so the values can only have come through the disk.
    FileAt(file).Save(chosen);
    EXPECT_EQ(FileAt(file).Load(), chosen);
    EXPECT_TRUE(lines.empty());
}

TEST_F(SettingsFileTest, GarbageGivesTheDefaultsAndOneLineNamingTheFile) {
    fs::create_directories(file.parent_path());
    // The length 12 is needed because the text begins with a zero byte, at which a plain C string
    // would end. Both lines are bad, but only the first is named, in a single report.
    test::WriteFile(file, std::string("\0\xff garbage \x01", 12) + "\nmore garbage\n");
    EXPECT_EQ(FileAt(file).Load(), Settings{});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("the settings file " + file.string() + " is damaged (line 1: "), 0u)
        << lines[0];
    EXPECT_NE(lines[0].find("starting with the default settings"), std::string::npos);
}

TEST_F(SettingsFileTest, AnUnreadableFileGivesTheDefaultsAndOneLine) {
    // The path exists, so this is not the silent case of a missing file; reading it fails with the
    // system's own words.
    fs::create_directories(file);  // a folder where the file should be
    EXPECT_EQ(FileAt(file).Load(), Settings{});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "cannot read " + file.string() +
                            ": Is a directory; starting with the default settings");
}

TEST_F(SettingsFileTest, AnUnwritableFileIsReportedOnceAndTheGameGoesOn) {
    fs::create_directories(file);
    SettingsFile settings = FileAt(file);
    // Both saves go through one object and both fail, yet the player is told just once. With a new
    // object for each, the test would not show that.
    settings.Save(Settings{true, {}});
    settings.Save(Settings{false, {}});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("cannot write " + file.string() + ": "), 0u) << lines[0];
    EXPECT_NE(lines[0].find("the settings are not kept"), std::string::npos) << lines[0];
}

TEST_F(SettingsFileTest, WithoutAHomeNothingIsReadAndASaveSaysWhy) {
    // No path stands for a player without a home folder. Loading has nothing to complain of, but a
    // save would lose the player's choice, so that is where the line comes.
    SettingsFile settings(std::nullopt, [this](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(settings.Load(), Settings{});
    EXPECT_TRUE(lines.empty());
    settings.Save(Settings{});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no home folder"), std::string::npos) << lines[0];
}

TEST_F(SettingsFileTest, OldMacintoshLineEndsAreNamed) {
    fs::create_directories(file.parent_path());
    // Split at LF alone, this is one long comment, and the window and volume in it would be lost
    // without a word.
    test::WriteFile(file, "# Salvo's settings\rwindow = window\rvolume = 3\rmute = on\r");
    EXPECT_EQ(FileAt(file).Load(), Settings{});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "the settings file " + file.string() + " is damaged (" + LoneCr(1) +
                            "); starting with the default settings");
}

// Opening a pipe to read normally waits for a writer, and none comes here, so the kind of file has
// to be found out without that wait.
TEST_F(SettingsFileTest, ANamedPipeIsRefusedWithItsLine) {
    fs::create_directories(file.parent_path());
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    SettingsFile settings = FileAt(file);
    EXPECT_EQ(settings.Load(), Settings{});  // a hang here is the fault
    settings.Save(Settings{true, {}});
    // One line for the load and one for the save: having reported the first does not silence the
    // second.
    ASSERT_EQ(lines.size(), 2u);
    const std::string why = file.string() + ": not a regular file but a named pipe (FIFO)";
    EXPECT_EQ(lines[0], "cannot read " + why + "; starting with the default settings");
    EXPECT_EQ(lines[1], "cannot write " + why + "; the settings are not kept");
    // A save that put a new file in place by renaming would have replaced the pipe; it must still
    // be there.
    EXPECT_TRUE(fs::is_fifo(file));
}

TEST_F(SettingsFileTest, AGameKilledWhileSavingLeavesOnlyTheFileAfterTheNextStart) {
    const Settings one{true, {3, true}}, other{false, {7, false}};
    // The file exists before the first kill, so the folder holds one entry, and a second one means
    // that a save is under way.
    FileAt(file).Save(one);
    int leftOver = 0;  // temporary files the kills left, before the next start
    for (int i = 0; i < 40; ++i) {
        const pid_t game = ::fork();
        ASSERT_GE(game, 0);
        // The child never leaves this loop, so it cannot run on into the rest of the test; SIGKILL
        // ends it, without any chance to tidy up.
        if (game == 0) {  // a game that does nothing but save
            SettingsFile saving(file, [](const std::string&) {});
            for (bool flip = false;; flip = !flip) saving.Save(flip ? one : other);
        }
        // Killed once it saves (a temporary file is there), at moments spread over a save:
        // a fixed time after fork() may end a slow child (a sanitizer's) before its first.
        const auto saving = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Two entries are the file and a temporary one beside it. The ten seconds keep a child
        // that never saves from holding the test for good.
        while (test::EntriesIn(file.parent_path()) < 2 && std::chrono::steady_clock::now() < saving)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        // The waits run through 0, 397, 794 and so on up to 2779 microseconds, then wrap: i = 8
        // gives 3176 % 3000 = 176. The kills thus fall at different points of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(397 * i % 3000));
        ::kill(game, SIGKILL);
        ::waitpid(game, nullptr, 0);
        // Counted after waitpid, when the child is surely gone and can change the folder no more.
        // Anything beyond the file itself is a leftover.
        leftOver += test::EntriesIn(file.parent_path()) - 1;
        // The load has two duties: to give one of the two saved sets whole, never a mixture or the
        // defaults, and to clear away the leftover. The next turn needs that too, since it takes a
        // second entry as the sign of a save.
        const Settings loaded = FileAt(file).Load();  // the next start
        EXPECT_TRUE(loaded == one || loaded == other) << FormatSettings(loaded);
        ASSERT_EQ(test::EntriesIn(file.parent_path()), 1) << "after kill " << i;
    }
    // The message is built only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_GT(leftOver, 0) << "no kill came while a save was under way: nothing was tried";
}

// The three flags stand in the order window, fullscreen, mute; all false is a command line that
// asks for nothing.
CommandLineOptions Command(bool window, bool fullscreen, bool mute) {
    CommandLineOptions options;
    options.windowed = window;
    options.fullscreen = fullscreen;
    options.mute = mute;
    return options;
}

// An option overrides its own setting and no other: the volume of 6 comes from the file in all
// four cases, and without --mute the file's own mute stands.
TEST_F(SettingsFileTest, TheCommandLineWinsOverTheFileForItsRun) {
    const struct {
        Settings inFile;
        CommandLineOptions command;
        Settings current;
    } cases[] = {
        {Settings{true, {6, false}}, Command(false, false, false), Settings{true, {6, false}}},
        {Settings{true, {6, false}}, Command(false, true, false), Settings{false, {6, false}}},
        {Settings{false, {6, false}}, Command(true, false, true), Settings{true, {6, true}}},
        {Settings{false, {6, true}}, Command(false, false, true), Settings{false, {6, true}}},
    };
    for (const auto& c : cases) {
        FileAt(file).Save(c.inFile);
        SettingsFile settings = FileAt(file);
        const RunSettings run(settings, c.command);
        EXPECT_EQ(run.Current(), c.current) << FormatSettings(c.inFile);
        // Read by a new object, so this checks the disk and not what the run holds in memory.
        EXPECT_EQ(FileAt(file).Load(), c.inFile) << "the command line is not written down";
    }
}

TEST_F(SettingsFileTest, AChangeInTheGameIsKeptAndTheCommandLinesChoicesAreNot) {
    FileAt(file).Save(Settings{false, {8, false}});
    SettingsFile settings = FileAt(file);
    RunSettings run(settings, Command(true, false, true));  // --window --mute
    // The volume goes from 8 to 5, but mute is the same as the command line set it, so only the
    // volume is the player's choice. The file gets 5 and keeps its own mute off and full screen.
    run.SetVolume({5, true});  // the player turns the volume down, still muted
    EXPECT_EQ(run.Current(), (Settings{true, {5, true}}));
    EXPECT_EQ(FileAt(file).Load(), (Settings{false, {5, false}}));
    // The window ends as it began, but the player has now chosen it, so it is written down, though
    // --window alone never was.
    run.SetWindowed(false);  // Alt+Enter to full screen, then back to the window
    run.SetWindowed(true);
    // Mute now differs from what the command line asked, so it too becomes the player's choice;
    // the file ends with the window, volume 5 and no mute.
    run.SetVolume({5, false});  // and unmutes
    EXPECT_EQ(FileAt(file).Load(), (Settings{true, {5, false}}));
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace salvo
