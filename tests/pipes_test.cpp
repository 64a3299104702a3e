// Pipes between the game and another program: nobody at the other end is given up on after
// the wait, what comes through comes whole, and a signal that asks the game to close ends
// every wait, however the other program behaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/line_file.h"
#include "platform/pipes.h"
#include "platform/system.h"
#include "test_support.h"

namespace salvo::test {
namespace {

using platform::PipeWriter;
using platform::ReadThrough;

/// A short wait for the other end: the tests need not wait seconds to see it end.
constexpr uint32_t kWaitMs = 200;

/// A named pipe in a folder of its own, removed with it.
struct NamedPipe {
    NamedPipe() { EXPECT_EQ(mkfifo(path.c_str(), 0600), 0); }
    TempDir dir{"salvo-pipe"};
    std::filesystem::path path = dir.path() / "pipe";
};

/// Everything `ReadThrough` takes from `path`, or the reason it gave up.
std::string ReadAll(const std::filesystem::path& path, uint32_t waitMs = kWaitMs) {
    std::string text;
    const std::optional<std::string> reason = ReadThrough(
        path,
        [&text](std::string_view piece) {
            text += piece;
            return true;
        },
        waitMs);
    return reason ? "gave up: " + *reason : text;
}

/// Lines enough to fill a pipe many times over.
std::string ManyLines() {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += std::to_string(i) + " clock 100 101 102 103 104\n";
    return text;
}

TEST(PipesTest, NobodyAtTheOtherEndIsGivenUpOnAfterTheWait) {
    NamedPipe pipe;
    EXPECT_TRUE(platform::IsPipe(pipe.path));
    EXPECT_FALSE(platform::IsPipe(pipe.dir.path()));
    EXPECT_FALSE(platform::IsPipe(pipe.dir.path() / "nothing"));
    try {
        PipeWriter writer(pipe.path, "the recording", kWaitMs);
        ADD_FAILURE() << "opened without a reader";
    } catch (const platform::FileError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write the recording " + pipe.path.string() +
                                             ": no program opened this pipe to read it within "
                                             "0.2 s");
    }
    EXPECT_EQ(ReadAll(pipe.path),
              "gave up: no program opened this pipe to write to it within 0.2 s");
    // A writer that comes and goes without a word: an empty file, at once.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the reader waits
        close(open(pipe.path.c_str(), O_WRONLY));
    });
    EXPECT_EQ(ReadAll(pipe.path, 60000), "");
    writer.join();
}

TEST(PipesTest, WhatComesThroughComesWhole) {
    const std::string lines = ManyLines();
    // Written in pieces with pauses; the writer there before the reader or after it, or there
    // and silent for longer than the wait for a writer.
    struct Case {
        bool writerFirst;
        int silentMs;
        uint32_t waitMs;
    };
    for (const Case c : {Case{true, 0, 5000}, Case{false, 0, 5000}, Case{true, 1500, 1000}}) {
        NamedPipe pipe;
        std::thread writer([&] {
            if (!c.writerFirst) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::FILE* out = std::fopen(pipe.path.c_str(), "w");
            ASSERT_NE(out, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(c.silentMs));
            for (size_t at = 0; at < lines.size(); at += 100000) {
                std::fwrite(lines.data() + at, 1, std::min<size_t>(100000, lines.size() - at), out);
                std::fflush(out);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            std::fclose(out);
        });
        if (c.writerFirst) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(ReadAll(pipe.path, c.waitMs), lines) << c.writerFirst << " " << c.silentMs;
        writer.join();
    }
    {
        NamedPipe pipe;
        std::string read;
        std::thread reader([&] { read = ReadFile(pipe.path); });
        {
            PipeWriter writer(pipe.path, "the recording", 5000);
            for (size_t at = 0; at < lines.size(); at += 7000)
                EXPECT_FALSE(writer.Append(std::string_view(lines).substr(at, 7000)));
        }
        reader.join();
        EXPECT_EQ(read, lines);
    }
}

TEST(PipesTest, AReaderThatGoesAwayMakesTheNextWriteFail) {
    NamedPipe pipe;
    const int reader = open(pipe.path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    PipeWriter writer(pipe.path, "the recording", kWaitMs);
    EXPECT_FALSE(writer.Append("salvo-recording 2\n"));
    close(reader);
    // As in the game, which ignores SIGPIPE: the write fails instead of ending the program.
    const auto before = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(writer.Append("seed 3\n"), "Broken pipe");
    std::signal(SIGPIPE, before);
}

/// In a child of its own (the signal's handler and the signal stay there): a reader of a
/// recording that has stopped reading, and a writer of a replay that has stopped in the
/// middle; SIGTERM comes while the game waits for room in the first. Prints both reasons;
/// exits 0.
[[noreturn]] void WaitOnStoppedPrograms() {
    platform::CatchEndSignals();
    NamedPipe replay, recording;
    const int writer = open(replay.path.c_str(), O_RDWR);  // a writer, held open, silent
    const int reader = open(recording.path.c_str(), O_RDONLY | O_NONBLOCK);
    if (writer < 0 || reader < 0 || write(writer, "salvo-recording 2\n", 18) != 18) std::exit(2);
    std::thread terminate([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(getpid(), SIGTERM);
    });
    PipeWriter out(recording.path, "the recording", kWaitMs);
    const std::optional<std::string> written = out.Append(ManyLines());
    const std::string read = ReadAll(replay.path, 100);
    terminate.join();
    std::fprintf(stderr, "%s\n%s\n", written.value_or("written").c_str(), read.c_str());
    std::exit(0);
}

TEST(PipesTest, ASignalThatAsksTheGameToCloseEndsEveryWait) {
    EXPECT_EXIT(WaitOnStoppedPrograms(), ::testing::ExitedWithCode(0),
                "the program reading this pipe took nothing for 1 s after the game was asked to "
                "close\ngave up: the game was asked to close while it waited for the writer of "
                "this pipe");
}

}  // namespace
}  // namespace salvo::test
