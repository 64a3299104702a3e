/*
 * Turns the program's arguments into CommandLineOptions and writes the texts for --help and
 * --version. One table drives both parsing and help: a row holds an option's name, the name of its
 * value, its help line and a function that sets the fields. ParseCommandLine finds the row for an
 * argument, settles the value and runs that function; combinations are judged only after the last
 * argument. UsageText prints the same rows, so a new row is parsed and listed without further
 * code.
 */
#include "program/command_line.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "net/invite_code.h"

#ifndef SALVO_VERSION
#error "SALVO_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace salvo {

namespace {

// The functions capture nothing, so they convert to the plain pointers of `apply`. The names are
// views of string literals, which last as long as the program.
constexpr std::array kOptions{
    // Of --window and --fullscreen the last one counts; either wins over the settings file.
    CommandLineOption{"--window", "", "start in a 1280 x 960 window instead of full screen",
                      [](CommandLineOptions& o, std::string_view) {
                          o.windowed = true;
                          o.fullscreen = false;
                      }},
    CommandLineOption{"--fullscreen", "", "start full screen, whatever the settings say",
                      [](CommandLineOptions& o, std::string_view) {
                          o.fullscreen = true;
                          o.windowed = false;
                      }},
    CommandLineOption{"--mute", "", "start with the sound muted (M unmutes)",
                      [](CommandLineOptions& o, std::string_view) { o.mute = true; }},
    CommandLineOption{"--record", "FILE", "record the match to FILE (salvo-headless --replay FILE)",
                      [](CommandLineOptions& o, std::string_view file) { o.record = file; }},
    CommandLineOption{"--replay", "FILE", "watch the match recorded in FILE and check it",
                      [](CommandLineOptions& o, std::string_view file) { o.replay = file; }},
    CommandLineOption{"--host", "", "host a match with a friend (the title shows its code)",
                      [](CommandLineOptions& o, std::string_view) {
                          // Each of --host and --join undoes the other, so the last one counts.
                          // After "--join xyz --host" the code is gone and is not checked any
                          // more.
                          o.host = true;
                          o.join.clear();
                      }},
    CommandLineOption{"--join", "CODE", "join the match of a friend's CODE",
                      [](CommandLineOptions& o, std::string_view code) {
                          o.join = code;
                          o.host = false;
                      }},
    CommandLineOption{"--server", "ADDRESS",
                      "the match server, HOST[:PORT] (default: the game hosts on this network)",
                      [](CommandLineOptions& o, std::string_view address) { o.server = address; }},
    CommandLineOption{"--listen", "ADDRESS",
                      "where the game's own server listens when it hosts (default: every address)",
                      [](CommandLineOptions& o, std::string_view address) { o.listen = address; }},
    CommandLineOption{"--help", "", "show this help and exit",
                      [](CommandLineOptions& o, std::string_view) { o.help = true; }},
    CommandLineOption{"--version", "", "show the version and exit",
                      [](CommandLineOptions& o, std::string_view) { o.version = true; }},
};

// Only the whole name matches, "--win" finds nothing. The pointer leads into the table itself and
// is null when no row fits.
const CommandLineOption* FindOption(std::string_view name) {
    const auto it = std::find_if(kOptions.begin(), kOptions.end(),
                                 [name](const CommandLineOption& o) { return o.name == name; });
    return it == kOptions.end() ? nullptr : &*it;
}

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, '\'').append(text).append(1, '\'');
    return quoted;
}

}  // namespace

// Stops at the first argument it refuses; the options before it are already applied, so Ok() has
// to be asked before they are used. --help gets no special treatment: a bad argument after it is
// still an error.
ParsedCommandLine ParseCommandLine(std::span<const char* const> arguments) {
    ParsedCommandLine parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // A string_view cannot be made from a null pointer. As empty text it matches no row and is
        // refused as an unexpected argument.
        const std::string_view argument = arguments[i] ? arguments[i] : "";
        const std::size_t equals = argument.find('=');
        // The first '=' splits, so "--record=a=b" gives the value "a=b". With a single dash
        // nothing is split.
        const bool hasInlineValue = argument.starts_with("--") && equals != std::string_view::npos;
        const std::string_view name = hasInlineValue ? argument.substr(0, equals) : argument;
        const CommandLineOption* option = FindOption(name);
        if (!option) {
            parsed.error = argument.starts_with("-") ? "unrecognized option " + Quoted(name)
                                                     : "unexpected argument " + Quoted(argument);
            return parsed;
        }
        std::string_view value;
        if (option->argument.empty()) {
            if (hasInlineValue) {
                parsed.error = "option " + Quoted(name) + " takes no value";
                return parsed;
            }
        } else if (hasInlineValue) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size() && arguments[i + 1]) {
            // Moving `i` on keeps the value from being read as an option. It is taken whatever it
            // looks like: "--record --mute" records to a file named "--mute".
            value = arguments[++i];
        }
        // Catches "--record=", an empty next argument and a last "--record" alike. An empty string
        // in the options can therefore mean that the option was not given.
        if (!option->argument.empty() && value.empty()) {
            parsed.error = "option " + Quoted(name) + " needs a " + std::string(option->argument);
            return parsed;
        }
        option->apply(parsed.options, value);
    }
    // Checked after the loop because the options may come in either order. The first rule broken
    // gives the message. The invite code is only tested here; `join` keeps it as typed.
    const CommandLineOptions& o = parsed.options;
    if (!o.record.empty() && !o.replay.empty())
        parsed.error = "options '--record' and '--replay' cannot go together";
    else if (!o.replay.empty() && (o.host || !o.join.empty()))
        parsed.error = "a replay is watched alone: not with '--host' or '--join'";
    else if (!o.join.empty() && !net::NormalizeInviteCode(o.join))
        parsed.error = "'" + o.join +
                       "' is not a code: a name and six words, as a-bazo-kilu-mota-rigu-sadi-vopa";
    return parsed;
}

std::string UsageText() {
    std::string text =
        "Usage: salvo [OPTION]...\n"
        "Salvo, a real-time battle game: six robots against six.\n\n";
    // The widest label sets the column of the help texts. "--server ADDRESS" has 16 characters, so
    // "--mute" with its 6 is followed by 12 spaces.
    std::size_t width = 0;
    const auto label = [](const CommandLineOption& o) {
        return o.argument.empty() ? std::string(o.name)
                                  : std::string(o.name) + " " + std::string(o.argument);
    };
    for (const auto& option : kOptions) width = std::max(width, label(option).size());
    for (const auto& option : kOptions) {
        const std::string left = label(option);
        text += "  " + left + std::string(width - left.size() + 2, ' ') + std::string(option.help) +
                "\n";
    }
    text +=
        "\nThe window mode and the volume last from one run to the next, in\n"
        "$XDG_CONFIG_HOME/salvo/settings (~/.config/salvo/settings); the options win over it.\n";
    return text;
}

std::string VersionText(std::string_view program) {
    return std::string(program) + " " + SALVO_VERSION + "\n";
}

}  // namespace salvo
