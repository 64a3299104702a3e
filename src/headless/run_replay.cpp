// salvo-headless --replay: a recording played again, its frames, trace and state saved as a
// run's are, and the outcome said in one line.
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>

#include "headless/png_frames.h"
#include "headless/runner.h"
#include "recording/recording_format.h"
#include "replay/replay.h"
#include "replay/state_json.h"
#include "shell/form1.h"

namespace salvo::headless {

namespace {

/// Why a recording holds no end line, for the line after a replay that stopped short.
std::string WhyItStops(const recording::RecordingSummary& summary) {
    // A cut outranks the last line: it carries its own reason, and that text is returned as it
    // stands.
    if (summary.cut) return summary.cut->why;
    if (!summary.last) return "the recording holds no end line";
    const std::string where = "recording line " + std::to_string(summary.last->line) + ": ";
    const std::string pass = summary.last->pass < 0
                                 ? std::string("on the title screen")
                                 : "in pass " + std::to_string(summary.last->pass);
    switch (summary.last->ending) {
        case recording::Ending::DisplayLost:
            return where + "the game lost its display " + pass;
        case recording::Ending::WriteFailed:
            return where + "the recording could not be written on " + pass;
        case recording::Ending::Failed:
            return where + "an error ended the game " + pass;
        case recording::Ending::NetworkMatch:
            return where + "a network match began from the title, with a recording of its own";
        case recording::Ending::ForfeitBlue:
            return where + "blue forfeited the match (left, fell silent or broke a rule) " + pass;
        case recording::Ending::ForfeitRed:
            return where + "red forfeited the match (left, fell silent or broke a rule) " + pass;
        case recording::Ending::Desync:
            return where + "the two games' matches went apart " + pass;
        case recording::Ending::ServerClosing:
            return where + "the match server stopped " + pass;
        case recording::Ending::ConnectionLost:
            return where + "the game lost the match server " + pass;
        default:
            return where + "the recording ends " + pass;
    }
}

}  // namespace

// Opens the input and the trace before replaying, so that a bad path fails before any pass is
// played. ReplayMatch then drives the game and hands each form and frame to the two callbacks, and
// its outcome decides the status.
int RunReplay(const Options& options, std::ostream& out, std::ostream& err) {
    const std::string name = options.replay->string();
    std::ifstream in;
    if (const std::optional<std::string> reason = OpenRecording(*options.replay, in)) {
        err << "salvo-headless: cannot read the recording " << name << ": " << *reason << '\n';
        return 2;
    }
    // Stays closed unless --trace was given, so is_open() serves below as the test for whether to
    // write trace lines.
    std::ofstream trace;
    if (options.trace) {
        trace.open(*options.trace);
        if (!trace) {
            err << "salvo-headless: cannot write " << options.trace->string() << '\n';
            return 1;
        }
    }
    ReplayOutcome outcome;
    nlohmann::json finalState;
    PngFrames pngs(options.pngs);
    try {
        outcome = ReplayMatch(
            in, options.assets,
            [&](const Form1& form) {
                // The form is reachable only inside this callback, so the final state is copied
                // out as JSON once the form reports itself unloaded. Until then each call may add
                // a trace line: with --trace-every 3, passes 0, 3 and 6 are written.
                if (form.Unloaded())
                    finalState = DescribeState(form);
                else if (trace.is_open() && form.PassNumber() % options.traceEvery == 0)
                    trace << DescribeState(form).dump() << '\n';
            },
            std::nullopt,
            [&](const Form1& form, const platform::Surface& frame) {
                pngs.See(form.PassNumber(), frame);
            });
        // Thrown so that a picture that failed to save ends in the general handler below with
        // status 1, before the state file is written.
        if (!pngs.Failure().empty()) throw std::runtime_error(pngs.Failure());
        if (options.state) {
            std::ofstream state(*options.state);
            state << finalState.dump(2) << '\n';
            // One test after writing also catches a file that never opened, because output to such
            // a stream fails.
            if (!state) throw std::runtime_error("cannot write " + options.state->string());
        }
    } catch (const recording::RecordingError& e) {
        // Trouble in the recording itself gets status 2 and names the recording; the handler below
        // gives 1 for other failures.
        err << "salvo-headless: " << name << ": " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        err << "salvo-headless: " << e.what() << '\n';
        return 1;
    }
    // A difference outranks a recording that stops short: it goes to `err` with status 1, and
    // nothing is written to `out`.
    if (outcome.difference) {
        err << "salvo-headless: " << DescribeOutcome(outcome) << '\n';
        return 1;
    }
    if (outcome.stoppedAt)
        err << "salvo-headless: " << name << ": " << WhyItStops(outcome.summary) << '\n';
    // An outcome that cannot be written gives status 1, even where the replay matched or only
    // stopped short.
    if (!WriteOutcome(out, err, "salvo-headless", DescribeOutcome(outcome))) return 1;
    return outcome.stoppedAt ? kReplayStopsShort : 0;
}

}  // namespace salvo::headless
