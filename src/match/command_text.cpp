/*
 * Turns match commands into text and back, keeping no state between calls. Writing visits the
 * command variant and joins the results. Reading runs the other way: the whole text is checked for
 * length and bytes, cut into commands, then into words, which the protocol's reader judges; its
 * result is rebuilt as the match's own type with the caller's side. A failure at any stage throws
 * CommandError, so a caller gets every command of a text or none.
 */
#include "match/command_text.h"

#include <cstdint>
#include <type_traits>
#include <utility>

#include "common/quoted.h"
#include "net/protocol.h"

namespace salvo {

namespace {

constexpr std::string_view kOrder = "order";
constexpr std::string_view kPause = "pause";
constexpr std::string_view kResume = "resume";
constexpr std::string_view kNoRobot = "-";
constexpr std::string_view kJoin = " ; ";

// The protocol's limits are a recording's too: what one game sent, the other reads.
static_assert(kMaxCommandText == net::kMaxMessageBytes);
// kLastRobot is an index, hence the plus one: 5 + 1 = 6 robots a side. OfSide narrows robot
// numbers unchecked and relies on both limits agreeing.
static_assert(kLastRobot + 1 == net::kRobotsPerSide);

// Never returns, which ReadCommand counts on: it dereferences the read command right after the
// check that calls this.
[[noreturn]] void Refuse(std::string_view command, const std::string& why) {
    throw CommandError(why + " in " + Quoted(command));
}

// A recording's line cuts its commands at " ; " first, so each piece is one command's words;
// and its numbers may be padded with zeros, as they always could.
constexpr net::CommandReading kRecordingLine{.paddedNumbers = true, .wholeCommand = true};

std::string Why(const net::CommandFault& fault) {
    using Kind = net::CommandFault::Kind;
    switch (fault.kind) {
        case Kind::name:
            return "unknown command " + Quoted(fault.word);
        case Kind::wordCount:
            // For a wrong word count the fault carries the command's own word, not the surplus
            // one.
            if (fault.word == kOrder) return "\"order\" takes robots, x and y";
            return Quoted(fault.word) + " takes nothing after it";
        case Kind::robot:
            return "bad robot " + Quoted(fault.word) + " (robots are 0 to 5, as \"0,2,5\")";
        case Kind::robotTwice:
            return "robot " + std::string(fault.word) + " named twice";
        case Kind::x:
            return "bad x " + Quoted(fault.word) + " (-32768 to 32767)";
        case Kind::y:
            return "bad y " + Quoted(fault.word) + " (-32768 to 32767)";
    }
    // Reached by a fault kind without a case above; without it the function would run off its end.
    return "no command";
}

Command OfSide(net::Command read, Side side) {
    switch (read.kind) {
        case net::Command::Kind::pause:
            return Pause{side};
        case net::Command::Kind::resume:
            return Resume{side};
        case net::Command::Kind::order:
            break;
    }
    // The reader keeps robots within 0 to 5 and the point within 16 bits.
    return Order{side, std::vector<int16_t>(read.robots.begin(), read.robots.end()),
                 static_cast<int16_t>(read.x), static_cast<int16_t>(read.y)};
}

Command ReadCommand(std::string_view command, Side side) {
    std::vector<std::string_view> words;
    for (size_t at = 0;;) {
        const size_t space = command.find(' ', at);
        words.push_back(command.substr(
            at, space == std::string_view::npos ? std::string_view::npos : space - at));
        if (space == std::string_view::npos) break;
        at = space + 1;
    }
    // Two spaces in a row, a space at either end or an empty command all leave an empty word here.
    for (const std::string_view word : words)
        if (word.empty()) Refuse(command, "words must be separated by one space");
    net::CommandRead read = net::ReadCommand(words, kRecordingLine);
    if (!read.command) Refuse(command, Why(read.fault));
    return OfSide(std::move(*read.command), side);
}

}  // namespace

std::string CommandText(const Command& command) {
    return std::visit(
        [](const auto& c) -> std::string {
            using C = std::decay_t<decltype(c)>;
            // The branches must be chosen at compile time, since only Order has robots, x and y.
            if constexpr (std::is_same_v<C, Pause>) {
                return std::string(kPause);
            } else if constexpr (std::is_same_v<C, Resume>) {
                return std::string(kResume);
            } else {
                std::string text(kOrder);
                text += ' ';
                // The dash keeps an order at four words: no robots to (431, 120) gives "order -
                // 431 120".
                if (c.robots.empty()) text += kNoRobot;
                for (size_t i = 0; i < c.robots.size(); ++i) {
                    if (i > 0) text += ',';
                    text += std::to_string(c.robots[i]);
                }
                text += ' ' + std::to_string(c.x) + ' ' + std::to_string(c.y);
                return text;
            }
        },
        command);
}

std::string CommandsText(std::span<const Command> commands) {
    std::string text;
    for (const Command& command : commands) {
        // Empty text marks the first command, which works because CommandText never returns an
        // empty string.
        if (!text.empty()) text += kJoin;
        text += CommandText(command);
    }
    return text;
}

std::vector<Command> ReadCommands(std::string_view text, Side side) {
    if (text.size() > kMaxCommandText)
        throw CommandError("commands longer than " + std::to_string(kMaxCommandText) +
                           " bytes: " + Quoted(text));
    // Bytes above 127 fail whether char is signed (they are negative) or unsigned (they exceed
    // '~').
    for (const char c : text)
        if (c < ' ' || c > '~') throw CommandError("commands are printable ASCII: " + Quoted(text));
    std::vector<Command> commands;
    if (text.empty()) return commands;
    for (size_t at = 0;;) {
        const size_t join = text.find(kJoin, at);
        const std::string_view command =
            text.substr(at, join == std::string_view::npos ? std::string_view::npos : join - at);
        // "pause;resume" holds no full separator, so the stray ';' refuses it; "pause ; " leaves
        // an empty last piece.
        if (command.empty() || command.find(';') != std::string_view::npos)
            throw CommandError("commands must be joined by \" ; \": " + Quoted(text));
        commands.push_back(ReadCommand(command, side));
        if (join == std::string_view::npos) return commands;
        at = join + kJoin.size();
    }
}

std::string_view SideWord(Side side) {
    return side == Side::Player ? "blue" : "red";
}

// Matches exactly, so "Blue" gives nullopt and the caller decides what that means.
std::optional<Side> SideNamed(std::string_view word) {
    if (word == "blue") return Side::Player;
    if (word == "red") return Side::Enemy;
    return std::nullopt;
}

}  // namespace salvo
