// salvo-server's command line: what it takes, and what it refuses by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/options.h"

namespace salvo::test {
namespace {

// The words are the arguments alone, without a program name in front; an empty list yields the
// defaults.
server::ParsedServerOptions Parse(std::vector<const char*> words) {
    return server::ParseServerOptions(words);
}

TEST(ServerOptions, DefaultsAndValues) {
    const auto defaults = Parse({});
    ASSERT_TRUE(defaults.Ok());
    EXPECT_EQ(defaults.options.address, "127.0.0.1");
    EXPECT_EQ(defaults.options.port, 7460);
    EXPECT_EQ(defaults.options.silenceMs, 10'000);
    EXPECT_EQ(defaults.options.recordings, "");
    // Mixes both spellings, "--port=0" and "--port 0" style, in one line. Port 0 is a valid value,
    // not a missing one.
    const auto set =
        Parse({"--listen", "0.0.0.0", "--port=0", "--instance", "east", "--recordings", "r",
               "--recordings-max-mb", "5", "--site=s", "--max-connections", "10",
               "--silence-seconds", "0.25", "--hello-seconds", "2", "--match-seconds", "20"});
    ASSERT_TRUE(set.Ok()) << set.error;
    EXPECT_EQ(set.options.address, "0.0.0.0");
    EXPECT_EQ(set.options.port, 0);
    EXPECT_EQ(set.options.instance, "east");
    // Megabytes are binary: 5 becomes 5,242,880 bytes. Seconds are stored as milliseconds, so 0.25
    // becomes 250.
    EXPECT_EQ(set.options.recordingsMaxBytes, 5u << 20);
    EXPECT_EQ(set.options.site, "s");
    EXPECT_EQ(set.options.maxConnections, 10);
    EXPECT_EQ(set.options.silenceMs, 250);
    EXPECT_EQ(set.options.helloMs, 2000);
    EXPECT_EQ(set.options.matchSeconds, 20);
}

TEST(ServerOptions, BadValuesAreRefusedByName) {
    // Several rows sit just past a limit: port 65536, a name of 17 letters, 601 seconds, four
    // decimals. A hyphen in an instance name would clash with the separator of invite codes.
    const std::vector<std::vector<const char*>> bad{
        {"--port", "65536"},
        {"--port", "-1"},
        {"--port"},
        {"--instance", "East"},
        {"--instance", "a-b"},
        {"--instance", "abcdefghijklmnopq"},
        {"--silence-seconds", "0.05"},
        {"--silence-seconds", "1.2345"},
        {"--silence-seconds", "1."},
        {"--silence-seconds", "-1"},
        {"--match-seconds", "0"},
        {"--match-seconds", "601"},
        {"--max-connections", "0"},
        {"--recordings-max-mb", "0"},
        {"--help=yes"},
        {"--colour"},
        {"--listen="},
    };
    for (const auto& words : bad) {
        const auto parsed = Parse(words);
        EXPECT_FALSE(parsed.Ok()) << words[0];
        // The first six characters suffice to recognise the option and leave out an attached
        // value: "--help=yes" is searched as "--help".
        EXPECT_NE(parsed.error.find(std::string(words[0]).substr(0, 6)), std::string::npos)
            << parsed.error;
    }
}

}  // namespace
}  // namespace salvo::test
