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

/// Opens `file` for reading into `in`; returns the system's reason when it cannot.
std::optional<std::string> OpenToRead(const std::filesystem::path& file, std::ifstream& in);

/// Runs the game. Returns the exit status: 0 for a completed run, 2 for a bad script,
/// 1 when the game fails; messages go to `err`.
int Run(const Options& options, std::ostream& err);

}  // namespace salvo::headless
