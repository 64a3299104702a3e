// salvo-headless: the game on the headless platform, for tests, benchmarks and debugging.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "match/match.h"

namespace salvo::headless {

struct Options {
    std::filesystem::path assets;  ///< the program folder
    uint32_t seed = 1;
    uint32_t msPerPass = 16;
    std::optional<int64_t> passes;  ///< none: until the match ends or Esc
    std::optional<std::filesystem::path> script;
    struct Png {
        int32_t pass;  ///< -1 for the title screen
        std::filesystem::path file;
    };
    std::vector<Png> pngs;
    std::optional<std::filesystem::path> state;
    std::optional<std::filesystem::path> trace;
    int64_t traceEvery = 1;
    /// --versus blue|red: a match of two players seen and commanded from this side; the
    /// other side's orders come from the script's "order" lines. None: against the computer.
    std::optional<Side> versus;
    /// A recorded match to play again instead of a script (with --assets, --state, --trace).
    std::optional<std::filesystem::path> replay;
    bool help = false;     ///< --help: print the usage and run nothing
    bool version = false;  ///< --version: print the version and run nothing
};

/// Bad command-line arguments; the message is one line.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The --help text: the usage lines and what each option does.
std::string UsageText();

/// Parses the arguments after the program name.
Options ParseOptions(const std::vector<std::string>& args,
                     const std::filesystem::path& defaultAssets);

/// Runs the game. Returns the exit status: 0 for a completed run, 2 for a bad script,
/// 1 when the game fails; messages go to `err`.
int Run(const Options& options, std::ostream& err);

/// salvo-headless --replay: reads the recording (a damaged one is refused with status 2, the
/// line named), replays it, saving the frames --png asks for, and ends with status 0 and one
/// line on `out` when every digest matched, status 1 naming the first pass that differs, or,
/// for a recording that stops before its end (or breaks off), status 3 with one line on `out`
/// saying where it stops and one on `err` saying why.
int RunReplay(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace salvo::headless
