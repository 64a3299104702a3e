/*
 * Turns the command line into Options and plays one match from them on a memory display, a
 * scripted event pump and a manual clock. Run reads the script first and splits its lines between
 * the pump, which gets the input events, and ScriptedOrders, which keeps the orders. It then loads
 * the form and pumps events until the form unloads or its loop finishes. During play the pump hook
 * gives the orders that are due, while the flip observer saves pictures, writes the trace and
 * applies the pass limit. All of them go by the form's pass number, which is negative on the
 * title.
 */
#include "headless/runner.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <limits>
#include <system_error>

#include "headless/png_frames.h"
#include "headless/script.h"
#include "platform/events/scripted_event_pump.h"
#include "platform/random.h"
#include "platform/screen/memory_display.h"
#include "platform/sound/headless_audio.h"
#include "replay/replay.h"
#include "replay/state_json.h"
#include "shell/form1.h"

namespace salvo::headless {

namespace {

// The whole text must be one number of at least `min`: from_chars stops at the first character it
// cannot use, so "12x" fails the test on `end`, and empty or overflowing text fails through `ec`.
// An unsigned T refuses "-1" as well, since no minus sign is read for it.
template <class T>
T ParseValue(const std::string& text, const std::string& option, T min) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min)
        throw UsageError(option + ": bad value \"" + text + "\"");
    return value;
}

// Splits at the first colon, so the file name may hold more of them: "title:a:b.png" gives
// kTitlePass and "a:b.png". The title can be asked for only by its word, because a number below 0
// is refused; so is "12:", which names no file.
Options::Png ParsePng(const std::string& text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        throw UsageError("--png: expected PASS:FILE, got \"" + text + "\"");
    const std::string pass = text.substr(0, colon);
    const int32_t p = pass == "title" ? kTitlePass : ParseValue<int32_t>(pass, "--png", 0);
    return {p, text.substr(colon + 1)};
}

// Blue is Side::Player and red Side::Enemy, the same mapping the script's order lines use.
Side ParseSide(const std::string& text) {
    if (text == "blue") return Side::Player;
    if (text == "red") return Side::Enemy;
    throw UsageError("--versus: expected blue or red, got \"" + text + "\"");
}

/// The script's orders, given in the event pump of their pass, before its notifications.
class ScriptedOrders {
  public:
    /// Kept by pass; orders of one pass in the script's order.
    void Add(int32_t pass, const ScriptOrder& order) {
        // upper_bound finds the place after the orders of an equal pass, which keeps their script
        // order: adding passes 5, 9 and 5 again leaves the second 5 between the first and the 9.
        // Add everything before the first GiveDue, as an insertion ahead of `next_` would shift
        // the orders it counts as given.
        const auto at = std::upper_bound(orders_.begin(), orders_.end(), pass,
                                         [](int32_t p, const Timed& t) { return p < t.pass; });
        orders_.insert(at, {pass, order});
    }
    bool Any(Side side) const {
        return std::any_of(orders_.begin(), orders_.end(),
                           [side](const Timed& t) { return t.order.side == side; });
    }
    /// The first order whose point lies outside a world of `width` x `height` pixels.
    const ScriptOrder* OutsideWorld(int32_t width, int32_t height) const {
        // Only the upper edges are tested, since ParseScript already refuses negative points. In a
        // world 3200 wide, x 3199 passes and 3200 does not. The result points into `orders_` and
        // is valid until the next Add.
        for (const Timed& t : orders_)
            if (t.order.x >= width || t.order.y >= height) return &t.order;
        return nullptr;
    }
    /// Gives every order due at `pass`; the robots exist from the first pass on.
    void GiveDue(int64_t pass, Form1& form) {
        // The test is `<=` rather than `==`, so an order whose pass went by without a pump is
        // still given at the next one. Advancing `next_` gives each order once, however often a
        // pass pumps.
        for (; next_ < orders_.size() && orders_[next_].pass <= pass; ++next_) {
            const ScriptOrder& o = orders_[next_].order;
            // As a replay or the network gives a player's commands: from outside the window.
            const Command order = Order{o.side, o.robots, o.x, o.y};
            form.GiveCommands(o.side, {&order, 1});
        }
    }

  private:
    struct Timed {
        int32_t pass;
        ScriptOrder order;
    };
    std::vector<Timed> orders_;
    // Index of the first order not yet given; it only moves forward.
    size_t next_ = 0;
};

// Throws when the file cannot be opened or written, which Run's handler turns into status 1.
void WriteJson(const std::filesystem::path& file, const nlohmann::json& json) {
    std::ofstream out(file);
    out << json.dump(2) << '\n';
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

std::string UsageText() {
    return "usage: salvo-headless [--assets DIR] [--seed N] [--ms-per-pass N] [--passes N]\n"
           "                      [--versus blue|red] [--script FILE] [--png PASS:FILE]...\n"
           "                      [--state FILE] [--trace FILE [--trace-every K]]\n"
           "       salvo-headless --replay FILE [--assets DIR] [--png PASS:FILE]... [--state "
           "FILE]\n"
           "                      [--trace FILE [--trace-every K]]\n"
           "       salvo-headless --help | --version\n"
           "Plays Salvo without a screen or sound: a scripted match, or a recorded one again.\n"
           "  --assets DIR       the game's data folder (default: beside this program)\n"
           "  --seed N           the random seed (default 1)\n"
           "  --ms-per-pass N    milliseconds the clock advances each pass (default 16)\n"
           "  --passes N         stop after N passes of play\n"
           "  --versus SIDE      a match of two players, seen and played as blue or red; the\n"
           "                     script's 'order' lines command either side\n"
           "  --script FILE      input events, one per line: PASS EVENT ARGS\n"
           "  --png PASS:FILE    save the frame of that pass (or 'title') as a PNG\n"
           "  --state FILE       write the state after the last pass as JSON\n"
           "  --trace FILE       write one JSON line of state per pass (or every K passes)\n"
           "  --replay FILE      play a match recorded with salvo --record and check it\n";
}

// Reads from left to right: a repeated option replaces its earlier value, except --png, which
// collects them all. Conflicts with --replay are checked after the loop, so the order of the
// options does not matter.
Options ParseOptions(const std::vector<std::string>& args,
                     const std::filesystem::path& defaultAssets) {
    Options o;
    o.assets = defaultAssets;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` on to the value, so the loop does not read it again as an option. `a` stays
        // bound to the option's own name for the error messages.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(a + ": missing value");
            return args[++i];
        };
        if (a == "--assets")
            o.assets = value();
        else if (a == "--seed")
            o.seed = ParseValue<uint32_t>(value(), a, 0);
        else if (a == "--ms-per-pass")
            o.msPerPass = ParseValue<uint32_t>(value(), a, 1);
        else if (a == "--passes")
            o.passes = ParseValue<int64_t>(value(), a, 0);
        else if (a == "--script")
            o.script = value();
        else if (a == "--png")
            o.pngs.push_back(ParsePng(value()));
        else if (a == "--state")
            o.state = value();
        else if (a == "--trace")
            o.trace = value();
        else if (a == "--trace-every")
            o.traceEvery = ParseValue<int64_t>(value(), a, 1);
        else if (a == "--versus")
            o.versus = ParseSide(value());
        else if (a == "--replay")
            o.replay = value();
        else if (a == "--help")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else
            throw UsageError("unknown argument \"" + a + "\"");
    }
    // A replay takes its seed, time, input and length from the recording.
    static const char* const kNotWithReplay[] = {"--seed", "--ms-per-pass", "--passes", "--script",
                                                 "--versus"};
    // Looks in the arguments rather than in `o`, because a seed or a time left at its default
    // cannot be told there from one that was given.
    for (const char* option : kNotWithReplay)
        if (o.replay && std::find(args.begin(), args.end(), option) != args.end())
            throw UsageError(std::string(option) + " cannot go with --replay");
    return o;
}

int Run(const Options& options, std::ostream& err) {
    std::vector<ScriptLine> script;
    if (options.script) {
        const std::string name = options.script->string();
        std::ifstream in;
        if (const std::optional<std::string> reason = OpenToRead(*options.script, in)) {
            err << "salvo-headless: cannot read the script " << name << ": " << *reason << '\n';
            return 2;
        }
        try {
            script = ParseScript(in);
        } catch (const ScriptError& e) {
            err << "salvo-headless: " << name << ": " << e.what() << '\n';
            return 2;
        }
    }

    // The clock, the devices and the pump are declared before the form that works with them, so
    // they are destroyed after it.
    platform::ManualClock clock;
    platform::Random random(options.seed);
    platform::MemoryDisplay display(&clock, options.msPerPass);
    // The pump needs the form's pass number and the form needs the pump, so the pump's callback
    // goes through this pointer, set once the form exists. Calling it earlier would dereference
    // null.
    const Form1* formView = nullptr;
    platform::ScriptedEventPump pump(clock, [&] { return formView->PassNumber(); });
    platform::HeadlessSoundDevice sound;
    platform::HeadlessMusicDevice music;
    Form1 form({display, pump, clock, random, sound, music}, options.assets);
    formView = &form;
    form.music.ReportSilence = [&err](const std::string& line) {
        err << "salvo-headless: " << line << '\n';
    };

    ScriptedOrders orders;
    for (const ScriptLine& line : script) {
        if (line.order)
            orders.Add(line.pass, *line.order);
        else if (line.pass == kTitlePass)
            pump.AddTitleEvent(line.event);
        else
            pump.AddEvent(line.pass, line.event);
    }
    // Only red is refused: orders for blue are accepted without --versus.
    if (!options.versus && orders.Any(Side::Enemy)) {
        err << "salvo-headless: orders for red need --versus: the computer commands red\n";
        return 2;
    }
    if (options.versus) form.SetVersus(*options.versus);
    // Runs with the pump and gives nothing on the title, where the pass number is negative.
    pump.SetPumpHook([&] {
        if (form.PassNumber() >= 0) orders.GiveDue(form.PassNumber(), form);
    });
    // Without any title event in the script, a space key is supplied to answer the title. A single
    // scripted title event of any kind turns this off, and the script must then bring the key
    // itself.
    if (!pump.HasTitleEvents())
        pump.AddTitleEvent({platform::Notification::Type::Key, platform::kKeySpace});

    std::ofstream trace;
    if (options.trace) {
        trace.open(*options.trace);
        if (!trace) {
            err << "salvo-headless: cannot write " << options.trace->string() << '\n';
            return 1;
        }
    }
    PngFrames pngs(options.pngs);  // failures of our own files are reported, never trapped away
    // Set by the first title frame. A second one means that the title is still up, and the
    // observer then asks the pump to unload.
    bool titleShown = false;
    display.SetFlipObserver([&](const platform::Surface& frame) {
        const int64_t pass = form.PassNumber();
        const bool onTitle = pass < 0;
        pngs.See(pass, frame);
        if (onTitle) {
            // The title waits for a key: a script that does not give one ends the run there.
            if (titleShown) pump.UnloadAtNextPump();
            titleShown = true;
            return;
        }
        // The parser holds traceEvery to at least 1, so the remainder is defined. With 10, passes
        // 0, 10 and 20 are written.
        if (trace.is_open() && pass % options.traceEvery == 0)
            trace << DescribeState(form).dump() << '\n';
        // Passes count from 0, so --passes 3 stops the loop at the frame of pass 2, after its
        // picture and trace line were handled.
        if (options.passes && pass + 1 >= *options.passes) form.loop.running = false;
    });

    try {
        form.Load();
        // Checked only after Load, when the world's size is read from the form, and before any
        // pass is played.
        if (const ScriptOrder* o = orders.OutsideWorld(form.worldWidth, form.worldHeight)) {
            err << "salvo-headless: the order to (" << o->x << ", " << o->y
                << ") lies outside the world\n";
            return 2;
        }
        // The observer can stop the loop only once a frame is shown, so --passes 0 is handled
        // here: nothing is painted or pumped, and --state writes the state as loaded.
        if (!options.passes || *options.passes > 0) {
            form.Paint();
            while (!form.Unloaded() && !form.LoopFinished()) {
                pump.WaitForEvents();
                pump.DoEvents();
            }
        }
        if (options.state) WriteJson(*options.state, DescribeState(form));
        form.Unload();
    } catch (const std::exception& e) {
        err << "salvo-headless: " << e.what() << '\n';
        return 1;
    }
    // A failed picture does not break off the match; it is reported here, after the trace and the
    // state were written.
    if (!pngs.Failure().empty()) {
        err << "salvo-headless: " << pngs.Failure() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace salvo::headless
