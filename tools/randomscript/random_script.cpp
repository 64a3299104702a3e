// salvo-random-script: a headless runner script of random play from a seed, for soak runs.
// Usage: salvo-random-script SEED [PASSES]   (the script goes to standard output)
//
// The same seed always gives the same script: the generator is std::mt19937, whose sequence
// the language fixes, and every draw below maps its output by plain arithmetic (the standard
// distributions may differ between libraries).
#include <charconv>
#include <cstdint>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/events/window_events.h"
#include "platform/screen/display.h"
#include "world/minimap.h"

namespace {

using salvo::platform::kScreenHeight;
using salvo::platform::kScreenWidth;

/// 10:01 at the runner's 16 ms a pass is 37,563 passes; a few more cover the last second.
constexpr int64_t kDefaultPasses = 37600;
/// The play field ends where the status bar starts.
constexpr int kFieldBottom = 364;
/// Most actions follow one another within a couple of seconds of play.
constexpr int kLongestPause = 120;

class Script {
  public:
    Script(uint32_t seed, int64_t passes) : random_(seed), seed_(seed), passes_(passes) {}

    void Write(std::ostream& out) {
        out << "# random play, seed " << seed_ << ", " << passes_ << " passes\n";
        while (pass_ < passes_) {
            Action();
            pass_ += Between(1, kLongestPause);
        }
        out << text_.str();
    }

  private:
    int64_t Between(int64_t low, int64_t high) {
        return low + static_cast<int64_t>(random_() % static_cast<uint64_t>(high - low + 1));
    }
    bool OneIn(int n) { return Between(1, n) == 1; }
    int Modifiers() { return OneIn(4) ? static_cast<int>(Between(1, 7)) : 0; }
    /// A band selects only with a modifier held (Shift, as a player would, or any other).
    int BandModifiers() { return OneIn(6) ? 0 : (OneIn(4) ? static_cast<int>(Between(1, 7)) : 1); }

    void Line(const std::string& event) { text_ << pass_ << ' ' << event << '\n'; }
    void Move(int64_t x, int64_t y) { Line("move " + std::to_string(x) + ' ' + std::to_string(y)); }
    void Button(const char* what, int button, int mods, int64_t x, int64_t y) {
        Line(std::string(what) + ' ' + std::to_string(button) + ' ' + std::to_string(mods) + ' ' +
             std::to_string(x) + ' ' + std::to_string(y));
    }
    /// Press, perhaps drag through a few passes, release and click, as a hand does.
    void Press(int button, int mods, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int steps) {
        Move(x0, y0);
        Button("down", button, mods, x0, y0);
        for (int i = 1; i <= steps; ++i) {
            pass_ += Between(0, 3);
            Move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        }
        Button("up", button, mods, x1, y1);
        Line("click");
    }

    void Action() {
        const int64_t x = Between(0, kScreenWidth - 1);
        const int64_t y = Between(0, kFieldBottom);
        switch (Between(0, 9)) {
            case 0:
            case 1:  // select what is under the pointer
                Press(salvo::platform::kLeftButton, Modifiers(), x, y, x, y, 0);
                break;
            case 2:
            case 3:  // a band from here to there, mostly followed by orders for the group
                Press(salvo::platform::kLeftButton, BandModifiers(), x, y,
                      Between(0, kScreenWidth - 1), Between(0, kFieldBottom),
                      static_cast<int>(Between(1, 8)));
                if (!OneIn(4)) Orders();
                break;
            case 4:
            case 5:  // an order
                Press(salvo::platform::kRightButton, Modifiers(), x, y, x, y, 0);
                break;
            case 6:
                MiniMapPress();
                break;
            case 7: {  // the pointer pushed against an edge or a corner for a while
                const int64_t ex = OneIn(3) ? x : (OneIn(2) ? 0 : kScreenWidth - 1);
                const int64_t ey = OneIn(3) ? y : (OneIn(2) ? 0 : kScreenHeight - 1);
                Move(ex, ey);
                pass_ += Between(10, 300);
                Move(kScreenWidth / 2, kFieldBottom / 2);
                break;
            }
            case 8:  // anywhere at all, the status bar and a middle button included
                Press(static_cast<int>(OneIn(2) ? salvo::platform::kMiddleButton
                                                : salvo::platform::kLeftButton),
                      Modifiers(), x, Between(0, kScreenHeight - 1), x,
                      Between(0, kScreenHeight - 1), 1);
                break;
            default:  // a stray key; never Esc, which ends the match
                StrayKey();
                break;
        }
    }

    /// Orders for the selection, some of them after the view jumped elsewhere in the world,
    /// so that robots go far and meet the enemy.
    void Orders() {
        for (int64_t n = Between(1, 3); n > 0; --n) {
            pass_ += Between(5, 60);
            if (OneIn(2)) {
                MiniMapPress();
                pass_ += Between(1, 10);
            }
            const int64_t x = Between(0, kScreenWidth - 1), y = Between(0, kFieldBottom);
            Press(salvo::platform::kRightButton, 0, x, y, x, y, 0);
        }
    }

    /// A press on the minimap, now and then dragged across it.
    void MiniMapPress() {
        using namespace salvo::world;
        const auto mx = [&] { return Between(kMiniMapLeft, kMiniMapLeft + kMiniMapSize); };
        const auto my = [&] { return Between(kMiniMapTop, kMiniMapTop + kMiniMapSize); };
        const int64_t x = mx(), y = my();
        if (OneIn(3))
            Press(salvo::platform::kLeftButton, Modifiers(), x, y, mx(), my(), 4);
        else
            Press(salvo::platform::kLeftButton, Modifiers(), x, y, x, y, 0);
    }

    void StrayKey() {
        int64_t code = Between(1, 254);
        if (code == salvo::platform::kKeyEscape) ++code;
        const char* kinds[] = {"key", "keydown", "keypress"};
        Line(std::string(kinds[Between(0, 2)]) + ' ' + std::to_string(code));
    }

    std::mt19937 random_;
    uint32_t seed_;
    int64_t passes_;
    int64_t pass_ = 0;
    std::ostringstream text_;
};

template <class T>
bool Parse(std::string_view text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t seed = 0;
    int64_t passes = kDefaultPasses;
    if (argc < 2 || argc > 3 || !Parse(argv[1], seed) || (argc == 3 && !Parse(argv[2], passes)) ||
        passes < 0) {
        std::cerr << "usage: salvo-random-script SEED [PASSES]\n";
        return 2;
    }
    Script(seed, passes).Write(std::cout);
    return std::cout ? 0 : 1;
}
