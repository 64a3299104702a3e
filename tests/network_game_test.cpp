// The title's menu of matches with a friend, against a scripted server: H hosts and shows the
// code, J takes a typed code (spaces and capitals as read out), Esc goes back and leaves, a
// code that is none and a server that cannot be reached are said on the title.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_message_link.h"
#include "net/pass_clock.h"
#include "program/network_game.h"

namespace salvo::program {
namespace {

using net::FakeLink;
using Lines = std::vector<std::string>;

struct MenuFixture {
    platform::ManualClock real;
    net::PassClock clock{real};
    std::shared_ptr<FakeLink::Shared> link;
    std::string refusal;              ///< when set, the server cannot be reached, for this reason
    std::vector<std::string> joined;  ///< the codes a link was opened for
    NetworkGame network{clock, real,
                        [this](const std::string& code,
                               std::string& why) -> std::unique_ptr<platform::MessageLink> {
                            if (!refusal.empty()) {
                                why = refusal;
                                return nullptr;
                            }
                            joined.push_back(code);
                            link = std::make_shared<FakeLink::Shared>();
                            link->state = platform::MessageLink::State::Open;
                            return std::make_unique<FakeLink>(link);
                        },
                        "", false};

    void Type(const std::string& keys) {
        for (const char c : keys) EXPECT_TRUE(network.TitleKey(c)) << c;
    }
    void Pump() {
        real.Advance(16);
        network.Pumped();
    }
    Lines Sent() {
        Lines lines;
        for (std::string& l : std::exchange(link->sent, {}))
            if (!l.starts_with("ping ")) lines.push_back(std::move(l));
        return lines;
    }
};

constexpr int16_t kEscape = 27, kEnter = 13, kBackspace = 8;
/// After a failure, under it: the keys of the title's picture, which the lines hide.
const std::string kChoose = "SPACE: PLAY THE COMPUTER     H: HOST     J: JOIN     ESC: QUIT";

TEST(NetworkGameMenuTest, HostShowsTheCodeAndEscLeaves) {
    MenuFixture f;
    EXPECT_TRUE(f.network.TitleLines().empty());  // the title's picture shows the keys
    EXPECT_FALSE(f.network.TitleKey(' '));        // space plays the computer, as ever
    f.Type("h");
    EXPECT_EQ(f.joined, Lines{""});
    EXPECT_EQ(f.network.TitleLines(), (Lines{"CONNECTING TO THE SERVER...", "ESC: BACK"}));
    f.Pump();
    EXPECT_EQ(f.Sent(), (Lines{"hello 1 desktop", "host"}));
    f.link->inbox.push_back("hosted a-bazo-kilu-mota-rigu-sadi-vopa");
    f.Pump();
    EXPECT_EQ(f.network.TitleLines(),
              (Lines{"TELL YOUR FRIEND THIS CODE:", "a-bazo-kilu-mota-rigu-sadi-vopa",
                     "WAITING FOR THEM TO JOIN     ESC: BACK"}));
    EXPECT_TRUE(f.network.TitleKey(' '));  // no match against the computer meanwhile
    EXPECT_TRUE(f.network.TitleKey(kEscape));
    EXPECT_EQ(f.Sent(), Lines{"leave"});
    EXPECT_TRUE(f.network.TitleLines().empty());
}

TEST(NetworkGameMenuTest, JoinTakesTheCodeAsAPersonTypesIt) {
    MenuFixture f;
    f.Type("J");
    EXPECT_EQ(f.network.TitleLines(),
              (Lines{"TYPE YOUR FRIEND'S CODE, THEN ENTER     ESC: BACK", "> _"}));
    f.Type("A BAZO KILU MOTA RIGU SADI VOPAX!7");
    f.Type(std::string(1, kBackspace));  // the X: the ! and the 7 were never taken
    EXPECT_EQ(f.network.TitleLines().back(), "> a bazo kilu mota rigu sadi vopa_");
    f.Type(std::string(1, kEnter));
    EXPECT_EQ(f.joined, Lines{"a-bazo-kilu-mota-rigu-sadi-vopa"});
    f.Pump();
    EXPECT_EQ(f.Sent(), (Lines{"hello 1 desktop", "join a-bazo-kilu-mota-rigu-sadi-vopa"}));
    EXPECT_EQ(f.network.TitleLines(), (Lines{"JOINING...", "ESC: BACK"}));
    // No match waits under it: the title says so, with its keys.
    f.link->inbox.push_back("refused no-such-match");
    f.Pump();
    EXPECT_EQ(f.network.TitleLines(), (Lines{"NO MATCH WAITS UNDER THAT CODE", kChoose}));
}

TEST(NetworkGameMenuTest, WhatCannotBeTriedIsSaidOnTheTitle) {
    MenuFixture f;
    f.Type("j");
    f.Type("a bazo kilu");
    f.Type(std::string(1, kEnter));
    EXPECT_TRUE(f.joined.empty());
    ASSERT_EQ(f.network.TitleLines().size(), 2u);
    EXPECT_EQ(f.network.TitleLines()[0].substr(0, 20), "THAT IS NOT A CODE: ");
    f.Type("j");
    f.Type(std::string(1, kEscape));  // back without trying
    EXPECT_TRUE(f.network.TitleLines().empty());
    f.refusal = "the server 10.0.0.9:7460 cannot be reached: Connection refused";
    f.Type("h");
    EXPECT_EQ(f.network.TitleLines(),
              (Lines{"CANNOT HOST: THE SERVER 10.0.0.9:7460 CANNOT BE REACHED: CONNECTION REFUSED",
                     kChoose}));
}

}  // namespace
}  // namespace salvo::program
