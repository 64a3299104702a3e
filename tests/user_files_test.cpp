// The player's own files: where the XDG rules put them, and writes that never leave half a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "env_guard.h"
#include "platform/user_files.h"
#include "test_support.h"

namespace salvo::platform {
namespace {

namespace fs = std::filesystem;
using test::EnvGuard;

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
    for (const auto& c : cases)
        EXPECT_EQ(XdgBaseFolder(c.kind, c.value, c.home), c.folder)
            << (c.value ? c.value : "(unset)") << " / " << (c.home ? c.home : "(unset)");
}

TEST(UserFilesTest, TheGamesFoldersAreNamedForIt) {
    const EnvGuard config("XDG_CONFIG_HOME", "/somewhere/config");
    const EnvGuard data("XDG_DATA_HOME", nullptr);
    const EnvGuard home("HOME", "/home/player");
    EXPECT_EQ(SalvoUserFolder(UserFolderKind::Config), fs::path("/somewhere/config/salvo"));
    EXPECT_EQ(SalvoUserFolder(UserFolderKind::Data), fs::path("/home/player/.local/share/salvo"));
}

TEST(UserFilesTest, ReplacingMakesPrivateFoldersAndLeavesNoTemporaryFile) {
    const test::TempDir dir("salvo-user-files");
    const fs::path file = dir.path() / "a" / "b" / "settings";
    ReplaceFile(file, "first\n");
    ReplaceFile(file, "second\n");
    EXPECT_EQ(test::ReadFile(file), "second\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file.parent_path())) ++entries;
    EXPECT_EQ(entries, 1) << "the temporary file is renamed, not left beside it";
    struct stat about {};
    ASSERT_EQ(::stat((dir.path() / "a").c_str(), &about), 0);
    EXPECT_EQ(about.st_mode & 0777, 0700u);
}

TEST(UserFilesTest, AFailedReplaceLeavesTheOldFileAndNamesTheFile) {
    const test::TempDir dir("salvo-user-files");
    const fs::path file = dir.path() / "settings";
    fs::create_directory(file);  // renaming a file over a folder fails
    try {
        ReplaceFile(file, "new\n");
        ADD_FAILURE() << "a folder was replaced";
    } catch (const UserFileError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot write " + file.string() + ": "),
                  std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(fs::is_directory(file));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1) << "no temporary file stays behind";
}

TEST(UserFilesTest, ReadingTellsMissingFromUnreadable) {
    const test::TempDir dir("salvo-user-files");
    EXPECT_EQ(ReadSmallFile(dir.path() / "none", 100), std::nullopt);
    test::WriteFile(dir.path() / "small", "abc");
    EXPECT_EQ(ReadSmallFile(dir.path() / "small", 100), "abc");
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
    test::WriteFile(file, "head\none\ntw");  // cut short, as by a crash
    AppendLine(file, "three", "head");
    EXPECT_EQ(test::ReadFile(file), "head\none\ntw\nthree\n");
    EXPECT_THROW(AppendLine(dir.path(), "x", "head"), UserFileError) << "a folder";
}

}  // namespace
}  // namespace salvo::platform
