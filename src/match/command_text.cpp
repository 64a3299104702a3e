#include "match/command_text.h"

#include <charconv>
#include <cstdint>
#include <type_traits>

#include "common/quoted.h"

namespace salvo {

namespace {

constexpr std::string_view kOrder = "order";
constexpr std::string_view kPause = "pause";
constexpr std::string_view kResume = "resume";
constexpr std::string_view kNoRobot = "-";
constexpr std::string_view kJoin = " ; ";

[[noreturn]] void Refuse(std::string_view command, const std::string& why) {
    throw CommandError(why + " in " + Quoted(command));
}

/// A plain decimal number, all of `word`, within the type's range.
std::optional<int16_t> Coordinate(std::string_view word) {
    int16_t value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, ec] = std::from_chars(word.data(), end, value);
    if (word.empty() || ec != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::vector<int16_t> Robots(std::string_view command, std::string_view list) {
    std::vector<int16_t> robots;
    if (list == kNoRobot) return robots;
    bool named[kLastRobot + 1] = {};
    for (size_t at = 0;;) {
        const size_t comma = list.find(',', at);
        const std::string_view robot =
            list.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        if (robot.size() != 1 || robot[0] < '0' || robot[0] > '0' + kLastRobot)
            Refuse(command, "bad robot " + Quoted(robot) + " (robots are 0 to 5, as \"0,2,5\")");
        const auto i = static_cast<int16_t>(robot[0] - '0');
        if (named[i]) Refuse(command, "robot " + std::string(robot) + " named twice");
        named[i] = true;
        robots.push_back(i);
        if (comma == std::string_view::npos) return robots;
        at = comma + 1;
    }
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
    for (const std::string_view word : words)
        if (word.empty()) Refuse(command, "words must be separated by one space");
    const std::string_view name = words[0];
    if (name == kPause || name == kResume) {
        if (words.size() != 1) Refuse(command, Quoted(name) + " takes nothing after it");
        if (name == kPause) return Pause{side};
        return Resume{side};
    }
    if (name != kOrder) Refuse(command, "unknown command " + Quoted(name));
    if (words.size() != 4) Refuse(command, "\"order\" takes robots, x and y");
    Order order{side, Robots(command, words[1]), 0, 0};
    const std::optional<int16_t> x = Coordinate(words[2]);
    const std::optional<int16_t> y = Coordinate(words[3]);
    if (!x) Refuse(command, "bad x " + Quoted(words[2]) + " (-32768 to 32767)");
    if (!y) Refuse(command, "bad y " + Quoted(words[3]) + " (-32768 to 32767)");
    order.x = *x;
    order.y = *y;
    return order;
}

}  // namespace

std::string CommandText(const Command& command) {
    return std::visit(
        [](const auto& c) -> std::string {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, Pause>) {
                return std::string(kPause);
            } else if constexpr (std::is_same_v<C, Resume>) {
                return std::string(kResume);
            } else {
                std::string text(kOrder);
                text += ' ';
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
        if (!text.empty()) text += kJoin;
        text += CommandText(command);
    }
    return text;
}

std::vector<Command> ReadCommands(std::string_view text, Side side) {
    if (text.size() > kMaxCommandText)
        throw CommandError("commands longer than " + std::to_string(kMaxCommandText) +
                           " bytes: " + Quoted(text));
    for (const char c : text)
        if (c < ' ' || c > '~') throw CommandError("commands are printable ASCII: " + Quoted(text));
    std::vector<Command> commands;
    if (text.empty()) return commands;
    for (size_t at = 0;;) {
        const size_t join = text.find(kJoin, at);
        const std::string_view command =
            text.substr(at, join == std::string_view::npos ? std::string_view::npos : join - at);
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

std::optional<Side> SideNamed(std::string_view word) {
    if (word == "blue") return Side::Player;
    if (word == "red") return Side::Enemy;
    return std::nullopt;
}

}  // namespace salvo
