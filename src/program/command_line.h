// The real program's command line: a table of options, the parser and the texts it answers with.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace salvo {

/// What the options ask of the program.
struct CommandLineOptions {
    bool help = false;
    bool version = false;
    bool windowed = false;    ///< --window: start in the window, whatever the settings say
    bool fullscreen = false;  ///< --fullscreen: start full screen, whatever the settings say
    bool mute = false;        ///< --mute: start with the sound muted
    std::string record;       ///< the file the match is recorded to; empty: none
    std::string replay;       ///< a recorded match to watch instead of playing; empty: none
    bool host = false;        ///< --host: host a match with another player at once
    std::string join;         ///< --join CODE: join a friend's match at once; empty: none
    std::string server;       ///< --server ADDRESS: the match server; empty: the game's own
    std::string listen;       ///< --listen ADDRESS: where the game's own server listens
};

/// One option. Adding one is a row in the table of command_line.cpp: `argument` names the
/// value it takes ("FILE"), or is empty for a switch.
struct CommandLineOption {
    std::string_view name;      ///< with its dashes: "--window"
    std::string_view argument;  ///< the value's name in the usage; empty: takes none
    std::string_view help;      ///< one line for --help
    void (*apply)(CommandLineOptions& options, std::string_view value);
};

/// The outcome of reading the arguments: the options, or why they were refused.
struct ParsedCommandLine {
    CommandLineOptions options;
    std::string error;  ///< empty when the arguments are good
    bool Ok() const { return error.empty(); }
};

/// Reads the arguments after the program's name. Options with a value take it as
/// "--name VALUE" or "--name=VALUE"; anything not in the table is refused.
ParsedCommandLine ParseCommandLine(std::span<const char* const> arguments);

/// The --help text: the usage line and one line for each option.
std::string UsageText();

/// The --version text: the program's name and version (the headless runner names itself).
std::string VersionText(std::string_view program = "salvo");

}  // namespace salvo
