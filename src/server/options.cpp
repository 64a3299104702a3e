/*
 * Turns salvo-server's arguments into a ServerOptions, stopping at the first error. One table
 * pairs names, arguments and help texts with small functions that check a value and store it, so
 * the parser and the usage text read the same entries. The parser splits the words and finds the
 * entry; the ranges belong to the entries, which check numbers through two readers that return
 * nothing on bad input.
 */
#include "server/options.h"

#include <array>
#include <charconv>
#include <optional>

#include "net/invite_code.h"

#ifndef SALVO_VERSION
#error "SALVO_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace salvo::server {
namespace {

// Takes a number with nothing around it, both bounds included. from_chars stops at the first
// character it cannot use, so "12x" is caught by comparing end with the text's end; a number too
// large for int64_t is caught by ec.
std::optional<int64_t> Whole(std::string_view text, int64_t min, int64_t max) {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < min ||
        value > max) {
        return {};
    }
    return value;
}

// Seconds with up to three decimals ("10", "0.5"), as milliseconds.
std::optional<int64_t> Milliseconds(std::string_view text, int64_t minMs, int64_t maxMs) {
    const std::size_t point = text.find('.');
    // One second above the maximum is enough of a bound here to keep the multiplication from
    // overflowing; the sum is checked below. The whole part cannot be left out: ".5" gives an
    // empty text and is refused.
    const auto whole = Whole(text.substr(0, point), 0, maxMs / 1000 + 1);
    if (!whole) return {};
    int64_t ms = *whole * 1000;
    if (point != std::string_view::npos) {
        const std::string_view fraction = text.substr(point + 1);
        if (fraction.empty() || fraction.size() > 3) return {};
        const auto digits = Whole(fraction, 0, 999);
        // The sign is looked at apart because from_chars reads "-0" as 0, which would let "1.-0"
        // through.
        if (!digits || fraction.front() == '-' || fraction.front() == '+') return {};
        int64_t scaled = *digits;
        // Scales by the number of decimals written: "5" becomes 500, "05" is read as 5 and becomes
        // 50, "005" stays 5.
        for (std::size_t i = fraction.size(); i < 3; ++i) scaled *= 10;
        ms += scaled;
    }
    // With a maximum of 3600000, "3600.5" passes the check of its whole part and is refused only
    // here, as 3600500.
    if (ms < minMs || ms > maxMs) return {};
    return ms;
}

// An empty argument marks an option that takes no value. apply is a plain function pointer, so the
// table's lambdas must stay without captures.
struct Option {
    std::string_view name;
    std::string_view argument;
    std::string_view help;
    // Applies the value; returns an error, empty when good.
    std::string (*apply)(ServerOptions& o, std::string_view value);
};

// The usage text lists the options in this order. The count must match the entries: a larger one
// would still compile and leave entries with an empty name and a null apply.
constexpr std::array<Option, 12> kOptions{{
    {"--help", "", "show this help and exit",
     [](ServerOptions& o, std::string_view) -> std::string {
         o.help = true;
         return {};
     }},
    {"--version", "", "show the version and exit",
     [](ServerOptions& o, std::string_view) -> std::string {
         o.version = true;
         return {};
     }},
    {"--listen", "ADDRESS", "the address to listen on (127.0.0.1; 0.0.0.0 for every one)",
     [](ServerOptions& o, std::string_view v) -> std::string {
         if (v.empty()) return "--listen needs an address";
         o.address = v;
         return {};
     }},
    {"--port", "PORT", "the port (7460; 0: any free one, said on the standard output)",
     [](ServerOptions& o, std::string_view v) -> std::string {
         const auto port = Whole(v, 0, 65535);
         if (!port) return "--port takes 0 to 65535";
         // The range check above makes this cast lossless.
         o.port = static_cast<uint16_t>(*port);
         return {};
     }},
    {"--instance", "NAME", "the name this server's codes begin with (a), one per server",
     [](ServerOptions& o, std::string_view v) -> std::string {
         if (!net::IsInstanceName(v)) return "--instance takes 1 to 16 letters a-z";
         o.instance = v;
         return {};
     }},
    {"--recordings", "FOLDER", "keep a recording of every match in this folder",
     [](ServerOptions& o, std::string_view v) -> std::string {
         // An empty folder in ServerOptions means no recordings, so "--recordings=" is refused
         // instead of quietly turning them off.
         if (v.empty()) return "--recordings needs a folder";
         o.recordings = v;
         return {};
     }},
    {"--recordings-max-mb", "MB", "the recordings' total size; the oldest go first (1024)",
     [](ServerOptions& o, std::string_view v) -> std::string {
         const auto mb = Whole(v, 1, 1 << 24);
         if (!mb) return "--recordings-max-mb takes 1 to 16777216";
         // A megabyte is 2^20 bytes here: 1024 becomes 1073741824. The largest value, 2^24, gives
         // 2^44 bytes, well inside uint64_t.
         o.recordingsMaxBytes = static_cast<uint64_t>(*mb) << 20;
         return {};
     }},
    {"--site", "FOLDER", "serve this folder's files over HTTP GET on the same port",
     [](ServerOptions& o, std::string_view v) -> std::string {
         if (v.empty()) return "--site needs a folder";
         o.site = v;
         return {};
     }},
    {"--max-connections", "N", "refuse connections beyond N at once (4096)",
     [](ServerOptions& o, std::string_view v) -> std::string {
         const auto n = Whole(v, 1, 1'000'000);
         if (!n) return "--max-connections takes 1 to 1000000";
         o.maxConnections = static_cast<int>(*n);
         return {};
     }},
    {"--silence-seconds", "S", "close a connection silent this long; its side forfeits (10)",
     [](ServerOptions& o, std::string_view v) -> std::string {
         // The limits are in milliseconds, while the message gives them in seconds.
         const auto ms = Milliseconds(v, 100, 3'600'000);
         if (!ms) return "--silence-seconds takes 0.1 to 3600";
         o.silenceMs = *ms;
         return {};
     }},
    {"--hello-seconds", "S", "the time a connection has to say hello (5)",
     [](ServerOptions& o, std::string_view v) -> std::string {
         const auto ms = Milliseconds(v, 100, 600'000);
         if (!ms) return "--hello-seconds takes 0.1 to 600";
         o.helloMs = *ms;
         return {};
     }},
    {"--match-seconds", "S", "the matches' length given to the games (600; shorter for tests)",
     [](ServerOptions& o, std::string_view v) -> std::string {
         const auto s = Whole(v, 1, 600);
         if (!s) return "--match-seconds takes 1 to 600";
         o.matchSeconds = static_cast<int>(*s);
         return {};
     }},
}};

}  // namespace

// On an error the options before it are already stored in the result, so check Ok() before using
// them. A repeated option is applied again and the last value stands. --help and --version only
// set a flag: the words after them are still parsed.
ParsedServerOptions ParseServerOptions(std::span<const char* const> arguments) {
    ParsedServerOptions parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view word = arguments[i];
        std::optional<std::string_view> value;
        // Splits at the first '=' only, so "--site=/a=b" gives the value "/a=b".
        if (const std::size_t eq = word.find('='); word.starts_with("--") && eq != word.npos) {
            value = word.substr(eq + 1);
            word = word.substr(0, eq);
        }
        const Option* option = nullptr;
        for (const Option& o : kOptions) {
            if (o.name == word) option = &o;
        }
        if (!option) {
            parsed.error = "unknown option " + std::string(arguments[i]).substr(0, 60);
            return parsed;
        }
        // "--help=" is refused too: its value is empty but present.
        if (option->argument.empty() && value) {
            parsed.error = std::string(option->name) + " takes no value";
            return parsed;
        }
        if (!option->argument.empty() && !value) {
            if (i + 1 >= arguments.size()) {
                parsed.error =
                    std::string(option->name) + " needs " + std::string(option->argument);
                return parsed;
            }
            // The next word is taken as it stands, even if it begins with dashes, and the loop
            // then skips it.
            value = arguments[++i];
        }
        if (std::string error = option->apply(parsed.options, value.value_or("")); !error.empty()) {
            parsed.error = error;
            return parsed;
        }
    }
    return parsed;
}

std::string ServerUsageText() {
    std::string text =
        "Usage: salvo-server [OPTION]...\n"
        "Holds network matches of Salvo: invite codes, the players' commands relayed in\n"
        "lockstep, their digests compared; the page's files over HTTP on the same port.\n\n";
    for (const Option& o : kOptions) {
        std::string left = std::string(o.name);
        if (!o.argument.empty()) {
            left += ' ';
            left += o.argument;
        }
        text += "  ";
        text += left;
        // Pads the left part to 26 characters: "--port PORT" has 11 and gets 15 spaces. A part of
        // 26 or more still gets one space.
        text.append(left.size() < 26 ? 26 - left.size() : 1, ' ');
        text += o.help;
        text += '\n';
    }
    return text;
}

std::string ServerVersionText() {
    return std::string("salvo-server ") + SALVO_VERSION + "\n";
}

}  // namespace salvo::server
