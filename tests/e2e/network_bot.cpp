// A whole game without a window for the network soak: the real match, lockstep and session of
// the game, hosting or joining through a server, its player giving random orders and now and
// then a pause and its resume. Two of them (a Release and a sanitizer build) play a match; the
// server compares their digests every second.
//
// Usage: network_bot ASSET_FOLDER SERVER host SEED
//        network_bot ASSET_FOLDER SERVER join CODE SEED
// Prints "the code of your match: CODE" (host), then how the match ended; status 0 when both
// games' ends agreed, 1 otherwise (a desync, the other game gone, the server gone).
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "net/pass_clock.h"
#include "platform/events/event_filter.h"
#include "platform/random.h"
#include "platform/screen/memory_display.h"
#include "platform/sound/headless_audio.h"
#include "program/network_game.h"
#include "shell/form1.h"

namespace {

using namespace salvo;

/// Nothing happens at the window: the bot gives its commands straight to the match's source.
class QuietPump final : public platform::EventPump {
  public:
    using EventPump::EventPump;
    void WaitForEvents() override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

  protected:
    void DeliverPending(platform::WindowEvents&) override {}
};

/// At every pump of a match in play: an order now and then, and rarely a pause, resumed soon.
class RandomPlayer final : public platform::EventFilter {
  public:
    RandomPlayer(Form1& form, program::NetworkGame& network, uint32_t seed)
        : form_(form), network_(network), random_(seed) {}
    void Pumped() override {
        if (!form_.InLockstep() || form_.EndShown() || !form_.match.RobotsMade()) return;
        const Side side = form_.LocalSide();
        if (form_.Paused()) {
            if (random_.Rnd() < 0.01f) network_.Give(Resume{side});
            return;
        }
        const float roll = random_.Rnd();
        if (roll < 0.0005f) {
            network_.Give(Pause{side});
        } else if (roll < 0.03f) {
            Order order{side,
                        {},
                        static_cast<int16_t>(random_.Rnd() * 2400),
                        static_cast<int16_t>(random_.Rnd() * 2400)};
            for (int16_t robot = 0; robot <= kLastRobot; ++robot)
                if (random_.Rnd() < 0.4f) order.robots.push_back(robot);
            network_.Give(order);
        }
    }
    bool Pass(const platform::Notification&) override { return true; }

  private:
    Form1& form_;
    program::NetworkGame& network_;
    platform::Random random_;
};

}  // namespace

int main(int argc, char** argv) {
    const bool host = argc == 5 && std::string(argv[3]) == "host";
    const bool join = argc == 6 && std::string(argv[3]) == "join";
    if (!host && !join) {
        std::cerr << "usage: network_bot ASSETS SERVER host SEED | ASSETS SERVER join CODE SEED\n";
        return 2;
    }
    const std::string assets = argv[1];
    const std::string server = argv[2];
    const auto seed = static_cast<uint32_t>(std::stoul(argv[host ? 4 : 5]));

    platform::SteadyClock real;
    net::PassClock clock(real);
    program::NetworkGame network(
        clock, real,
        [server](const std::string&, std::string& why) -> std::unique_ptr<platform::MessageLink> {
            const auto address = platform::ParseServerAddress(server, why);
            return address ? platform::OpenMessageLink(*address) : nullptr;
        },
        "", false);
    network.say = [](const std::string& line) { std::cout << line << std::endl; };
    QuietPump quiet(clock);
    platform::MemoryDisplay display;
    platform::HeadlessSoundDevice sound;
    platform::HeadlessMusicDevice music;
    platform::Random random(seed);
    // The player, made once the window is; the match over, for good or not, the bot quits.
    std::unique_ptr<RandomPlayer> player;
    Form1* window = nullptr;
    struct Player final : platform::EventFilter {
        std::function<void()> pumped;
        void Pumped() override { pumped(); }
        bool Pass(const platform::Notification&) override { return true; }
    } playing;
    playing.pumped = [&] {
        if (!window) return;
        using Phase = net::Session::Phase;
        const auto phase = network.SessionPhase();
        // Both games' ends agreed ("ended finished"), or the session is over otherwise.
        if (phase == Phase::Finished || phase == Phase::Over) return window->Unload();
        player->Pumped();
    };
    platform::FilteredEventPump pump(clock, quiet, {&network, &playing});
    Form1 form({display, pump, clock, random, sound, music}, assets);
    player = std::make_unique<RandomPlayer>(form, network, seed);
    window = &form;
    network.SetWindow(form);
    form.playerLoop.on = true;
    if (host)
        network.Host();
    else
        network.Join(argv[4]);
    form.Load();
    form.Paint();
    while (!form.Unloaded()) {
        pump.WaitForEvents();
        pump.DoEvents();
    }
    // The other bot may leave the moment both ends agreed: the match was played all the same.
    return network.MatchesFinished() > 0 ? 0 : 1;
}
