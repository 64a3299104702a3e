// The player's own files: where the XDG rules put them, and writes that never leave half a file.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "env_guard.h"
#include "platform/user_files.h"
#include "test_support.h"

namespace salvo::platform {
namespace {

namespace fs = std::filesystem;
using test::EnvGuard;

// The rules are tested as a pure function: the variable's value and the home folder come in as
// arguments, with nullptr for an unset variable, so no row depends on the real environment. An
// empty value counts as unset. When neither the value nor the home folder is an absolute path, the
// result is an empty optional rather than a guessed folder.
TEST(UserFilesTest, BaseFoldersFollowTheXdgRules) {
    const struct {
        UserFolderKind kind;
        const char* value;
        const char* home;
        std::optional<fs::path> folder;
    } cases[] = {
        {UserFolderKind::Config, "/cfg", "/home/p", fs::path("/cfg")},
        {UserFolderKind::Config, nullptr, "/home/p", fs::path("/home/p/.config")},
        {UserFolderKind::Config, "", "/home/p", fs::path("/home/p/.config")},
        // A relative value is not valid: the default is used instead.
        {UserFolderKind::Config, "cfg", "/home/p", fs::path("/home/p/.config")},
        {UserFolderKind::Data, "/data", nullptr, fs::path("/data")},
        {UserFolderKind::Data, nullptr, "/home/p", fs::path("/home/p/.local/share")},
        {UserFolderKind::Data, nullptr, "home/p", std::nullopt},
        {UserFolderKind::Data, nullptr, nullptr, std::nullopt},
    };
    // A null pointer is printed as (unset), which tells that row apart from the one whose value is
    // an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(XdgBaseFolder(c.kind, c.value, c.home), c.folder)
            << (c.value ? c.value : "(unset)") << " / " << (c.home ? c.home : "(unset)");
}

TEST(UserFilesTest, TheGamesFoldersAreNamedForIt) {
    // The guards are named variables so that they last until the end of the test. HOME is set as
    // well, yet the config folder must come from its own variable; only the data folder, whose
    // variable is unset, falls back to HOME.
    const EnvGuard config("XDG_CONFIG_HOME", "/somewhere/config");
    const EnvGuard data("XDG_DATA_HOME", nullptr);
    const EnvGuard home("HOME", "/home/player");
    EXPECT_EQ(SalvoUserFolder(UserFolderKind::Config), fs::path("/somewhere/config/salvo"));
    EXPECT_EQ(SalvoUserFolder(UserFolderKind::Data), fs::path("/home/player/.local/share/salvo"));
}

TEST(UserFilesTest, ReplacingMakesPrivateFoldersAndLeavesNoTemporaryFile) {
    const test::TempDir dir("salvo-user-files");
    // Neither "a" nor "b" exists yet, so the first call has to create both, while the second meets
    // an existing file.
    const fs::path file = dir.path() / "a" / "b" / "settings";
    ReplaceFile(file, "first\n");
    ReplaceFile(file, "second\n");
    EXPECT_EQ(test::ReadFile(file), "second\n");
    EXPECT_EQ(test::EntriesIn(file.parent_path()), 1)
        << "the temporary file is renamed, not left beside it";
    // The outermost new folder is checked, not just the file's direct parent. The mask 0777 drops
    // the file type bits from st_mode. A folder made with mode 0777 under the common umask 022
    // would show 0755 here and fail.
    struct stat about {};
    ASSERT_EQ(::stat((dir.path() / "a").c_str(), &about), 0);
    EXPECT_EQ(about.st_mode & 0777, 0700u);
}

TEST(UserFilesTest, AFailedReplaceLeavesTheOldFileAndNamesTheFile) {
    const test::TempDir dir("salvo-user-files");
    const fs::path file = dir.path() / "settings";
    fs::create_directory(file);  // renaming a file over a folder fails
    // Only UserFileError is caught; an exception of another type leaves the test body and fails
    // it.
    try {
        ReplaceFile(file, "new\n");
        ADD_FAILURE() << "a folder was replaced";
    } catch (const UserFileError& e) {
        // The searched text ends with the colon and space, so the reason that follows is left
        // open.
        EXPECT_NE(std::string(e.what()).find("cannot write " + file.string() + ": "),
                  std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(fs::is_directory(file));
    // The one entry is the folder called "settings" itself.
    EXPECT_EQ(test::EntriesIn(dir.path()), 1) << "no temporary file stays behind";
}

TEST(UserFilesTest, ReadingTellsMissingFromUnreadable) {
    const test::TempDir dir("salvo-user-files");
    EXPECT_EQ(ReadSmallFile(dir.path() / "none", 100), std::nullopt);
    test::WriteFile(dir.path() / "small", "abc");
    EXPECT_EQ(ReadSmallFile(dir.path() / "small", 100), "abc");
    // The limit is inclusive: three bytes pass with a limit of 3 and throw with a limit of 2.
    EXPECT_EQ(ReadSmallFile(dir.path() / "small", 3), "abc");
    EXPECT_THROW(ReadSmallFile(dir.path() / "small", 2), UserFileError) << "longer than the limit";
    EXPECT_THROW(ReadSmallFile(dir.path(), 100), UserFileError) << "a folder";
}

TEST(UserFilesTest, AppendingStartsWithTheHeaderAndKeepsACutLineApart) {
    const test::TempDir dir("salvo-user-files");
    const fs::path file = dir.path() / "data" / "history.tsv";
    AppendLine(file, "one", "head");
    AppendLine(file, "two", "head");
    EXPECT_EQ(test::ReadFile(file), "head\none\ntwo\n");
    // The file now ends in "tw" with no newline. The next append must first close that line, or
    // the result would read "twthree"; the header is not written again because the file is not
    // empty.
    test::WriteFile(file, "head\none\ntw");  // cut short, as by a crash
    AppendLine(file, "three", "head");
    EXPECT_EQ(test::ReadFile(file), "head\none\ntw\nthree\n");
    EXPECT_THROW(AppendLine(dir.path(), "x", "head"), UserFileError) << "a folder";
}

/// Holds a lock on a file, as a game writing it does, until it goes.
class HeldLock {
  public:
    // The file must already exist, since O_CREAT is not given. A flock lock belongs to the open
    // file description, so it conflicts with another open of the same file even within this
    // process, which lets one test play two programs.
    HeldLock(const fs::path& file, int operation) : fd_(::open(file.c_str(), O_RDONLY)) {
        EXPECT_GE(fd_, 0) << file;
        EXPECT_EQ(::flock(fd_, operation), 0) << file;
    }
    // Closing the descriptor is what releases the lock.
    ~HeldLock() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

  private:
    int fd_;
};

/// The message of the UserFileError `action` throws; empty when it throws none.
std::string Refusal(const std::function<void()>& action) {
    try {
        action();
    } catch (const UserFileError& e) {
        return e.what();
    }
    // An action that is not refused gives an empty string, so comparing with the expected message
    // fails in that case too.
    return "";
}

TEST(UserFilesTest, WhatIsNotARegularFileIsRefusedWithoutWaitingAndLeftAsItIs) {
    const test::TempDir dir("salvo-user-files");
    const fs::path fifo = dir.path() / "fifo", folder = dir.path() / "folder",
                   device = dir.path() / "device";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder);
    // The expected message speaks of a character device, so the check has to look through the link
    // at its target.
    fs::create_symlink("/dev/null", device);
    const struct {
        fs::path file;
        std::string why;
    } cases[] = {
        // A named pipe nobody writes would hold an opening forever: a hang here is the fault.
        {fifo, "not a regular file but a named pipe (FIFO)"},
        {folder, "Is a directory"},
        {device, "not a regular file but a character device"},
    };
    for (const auto& c : cases) {
        const std::string read = "cannot read " + c.file.string() + ": " + c.why;
        const std::string write = "cannot write " + c.file.string() + ": " + c.why;
        EXPECT_EQ(Refusal([&] { ReadSmallFile(c.file, 100); }), read);
        EXPECT_EQ(Refusal([&] { ReadAppendedFile(c.file, [](std::string_view) {}); }), read);
        EXPECT_EQ(Refusal([&] { AppendLine(c.file, "line", "head"); }), write);
        EXPECT_EQ(Refusal([&] { ReplaceFile(c.file, "new\n"); }), write);
    }
    EXPECT_TRUE(fs::is_fifo(fifo)) << "not replaced by a file";
    EXPECT_TRUE(fs::is_symlink(device));
    // The three entries are the pipe, the folder and the link.
    EXPECT_EQ(test::EntriesIn(dir.path()), 3) << "no temporary file stays behind";
}

TEST(UserFilesTest, ALongFileIsReadInPiecesInOrder) {
    const test::TempDir dir("salvo-user-files");
    const fs::path file = dir.path() / "long";
    std::string text;
    // Each line holds a different number, so a piece that is lost, repeated or out of order
    // changes the text.
    for (int i = 0; text.size() < 300000; ++i) text += std::to_string(i) + "\n";
    test::WriteFile(file, text);
    std::string read;
    int pieces = 0;
    ASSERT_TRUE(ReadAppendedFile(file, [&](std::string_view piece) {
        read.append(piece);
        ++pieces;
    }));
    EXPECT_GT(pieces, 1) << "not the whole file at once";
    EXPECT_EQ(read, text);
    EXPECT_FALSE(ReadAppendedFile(dir.path() / "none", [](std::string_view) {}));
}

TEST(UserFilesTest, AbandonedTemporariesAreRemovedAndOneBeingWrittenStays) {
    const test::TempDir dir("salvo-user-files");
    const fs::path file = dir.path() / "settings";
    // A temporary is named with a dot, the file's name, another dot and six letters or digits.
    // Here "toolong1" has eight characters, "abc" three, "a-b_c!" has six but with punctuation,
    // one name belongs to history.tsv and one lacks the leading dot. Busy42 and Link01 fit the
    // pattern and stay for other reasons: a held lock and being a link.
    const std::vector<std::string> stay = {
        "settings",           ".settings.Busy42",  // its game is writing it
        ".settings.toolong1", ".settings.abc",    ".history.tsv.Ab12Cd",
        ".settings.a-b_c!",   "settings.Ab12Cd",  ".settings.Link01",  // a link, not ours
    };
    const std::vector<std::string> removed = {".settings.Ab12Cd", ".settings.zzzzzz"};
    for (const auto& names : {stay, removed})
        for (const std::string& name : names)
            if (name != ".settings.Link01") test::WriteFile(dir.path() / name, "x");
    fs::create_symlink(dir.path() / "settings", dir.path() / ".settings.Link01");
    // The lock has to be in place before the removal runs, as it is the only thing that tells
    // Busy42 from an abandoned file.
    const HeldLock busy(dir.path() / ".settings.Busy42", LOCK_EX);
    RemoveAbandonedTemporaries(file);
    for (const std::string& name : stay)
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir.path() / name))) << name;
    for (const std::string& name : removed) EXPECT_FALSE(fs::exists(dir.path() / name)) << name;
    RemoveAbandonedTemporaries(dir.path() / "none" / "settings");  // no folder: nothing to do
}

TEST(UserFilesTest, TwoGamesAddingAtOnceToANewFileWriteOneHeader) {
    const test::TempDir dir("salvo-user-files");
    const fs::path file = dir.path() / "data" / "history.tsv";
    // The first game is held at the moment it has the file and has not yet looked at its size;
    // the second ends its match then. Each must see the other's lines or none of them.
    std::promise<void> started;
    // Declared outside the hook because a future from std::async blocks in its destructor; as a
    // local there, it would make the first append wait for the second while still holding the
    // file.
    std::future<void> second;
    AppendLine(file, "first", "head", [&] {
        second = std::async(std::launch::async, [&file, &started] {
            started.set_value();
            AppendLine(file, "second", "head");
        });
        // The signal shows only that the thread runs; the pause after it gives the thread time to
        // reach the held file.
        started.get_future().wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    second.get();
    // A second writer that judged the file empty before getting its turn would add another "head"
    // line.
    EXPECT_EQ(test::ReadFile(file), "head\nfirst\nsecond\n");
}

TEST(UserFilesTest, ReadingWaitsForALineBeingAdded) {
    const test::TempDir dir("salvo-user-files");
    const fs::path file = dir.path() / "history.tsv";
    AppendLine(file, "one", "head");
    std::future<std::string> read;
    AppendLine(file, "two", "head", [&] {
        read = std::async(std::launch::async, [&file] {
            std::string text;
            ReadAppendedFile(file, [&text](std::string_view piece) { text.append(piece); });
            return text;
        });
        // The pause lets the reader arrive while the append is still under way. One that did not
        // wait would return only "head\none\n".
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    });
    EXPECT_EQ(read.get(), "head\none\ntwo\n") << "read whole lines, after the one being added";
}

TEST(UserFilesTest, AFileHeldByAnotherProgramForeverIsGivenUpOn) {
    const test::TempDir dir("salvo-user-files");
    const fs::path file = dir.path() / "history.tsv";
    AppendLine(file, "one", "head");
    const HeldLock stuck(file, LOCK_EX);
    // The lock is never released during the test, so this call returns only because the wait for
    // it is bounded.
    EXPECT_EQ(Refusal([&] { AppendLine(file, "two", "head"); }),
              "cannot write " + file.string() + ": another program (another game?) holds it");
    std::string text;
    EXPECT_TRUE(ReadAppendedFile(file, [&text](std::string_view piece) { text.append(piece); }));
    // This also shows that the refused line "two" left nothing in the file.
    EXPECT_EQ(text, "head\none\n") << "read all the same";
}

}  // namespace
}  // namespace salvo::platform
