#include "headless/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>

#include "common/number_text.h"
#include "common/quoted.h"
#include "platform/events/window_events.h"
#include "platform/screen/display.h"

namespace salvo::headless {

namespace {

using Type = platform::Notification::Type;

struct EventSyntax {
    Type type;
    int integers;  ///< leading integer arguments: code, or button and modifiers
    bool position;
};

const std::map<std::string, EventSyntax>& Syntax() {
    static const std::map<std::string, EventSyntax> syntax = {
        {"key", {Type::Key, 1, false}},           {"keydown", {Type::KeyDown, 1, false}},
        {"keypress", {Type::KeyPress, 1, false}}, {"move", {Type::Move, 0, true}},
        {"down", {Type::Down, 2, true}},          {"up", {Type::Up, 2, true}},
        {"click", {Type::Click, 0, false}},
    };
    return syntax;
}

[[noreturn]] void Fail(size_t line, const std::string& what) {
    throw ScriptError("script line " + std::to_string(line) + ": " + what);
}

/// An integer of the script; a number of many digits is out of range rather than bad.
int32_t ParseInteger(const std::string& word, size_t line, const char* what) {
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec == std::errc::result_out_of_range)
        Fail(line, std::string(what) + " out of range: " + Quoted(word));
    if (ec != std::errc() || end != word.data() + word.size())
        Fail(line, std::string("bad ") + what + " " + Quoted(word));
    return value;
}

int16_t ParseInt16(const std::string& word, size_t line, const char* what) {
    const int32_t v = ParseInteger(word, line, what);
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        Fail(line, std::string(what) + " out of range: " + Quoted(word));
    return static_cast<int16_t>(v);
}

/// True when the decimal number `word`, whose value lies beyond a float's range, is nearer
/// 0 than 1: its first significant digit stands after the decimal point, counting the
/// exponent.
bool BelowOne(std::string_view word) {
    const size_t e = word.find_first_of("eE");
    const std::string_view mantissa = word.substr(0, e);
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return true;
    // The power of ten of the first significant digit, before the exponent.
    int64_t power = first < point ? static_cast<int64_t>(point - first) - 1
                                  : -static_cast<int64_t>(first - point);
    if (e != std::string_view::npos) {
        std::string_view exponent = word.substr(e + 1);
        const bool negative = !exponent.empty() && exponent.front() == '-';
        if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+'))
            exponent.remove_prefix(1);
        // Saturates: beyond a million digits either way the answer no longer changes.
        constexpr int64_t kFar = 1'000'000'000;
        int64_t magnitude = 0;
        for (const char c : exponent) magnitude = std::min(kFar, magnitude * 10 + (c - '0'));
        power += negative ? -magnitude : magnitude;
    }
    return power < 0;
}

/// A mouse position: any number the script's grammar reads, held inside the screen as the
/// real event pump holds it, so that a scripted pointer beyond an edge scrolls like a real
/// one. Numbers too small for a float are 0, too large ones lie beyond the edge.
float ParseCoordinate(const std::string& word, size_t line, const char* what, int extent) {
    float v = 0;
    const auto [end, ec] = common::FromChars(word.data(), word.data() + word.size(), v);
    if ((ec != std::errc() && ec != std::errc::result_out_of_range) ||
        end != word.data() + word.size())
        Fail(line, std::string("bad ") + what + " " + Quoted(word));
    if (ec == std::errc::result_out_of_range) {
        const bool negative = word.front() == '-';
        v = BelowOne(negative ? std::string_view(word).substr(1) : std::string_view(word))
                ? 0.0f
                : (negative ? -1.0f : 1.0f) * std::numeric_limits<float>::max();
    }
    if (!std::isfinite(v))
        Fail(line, std::string(what) + " is not a finite number: " + Quoted(word));
    return std::clamp(v, 0.0f, static_cast<float>(extent - 1));
}

/// The next line of `in` without its end; a line ends with LF, CR or CR LF alike.
bool NextLine(std::istream& in, std::string& line) {
    line.clear();
    if (in.peek() == std::char_traits<char>::eof()) return false;
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        if (c == '\n') return true;
        if (c == '\r') {
            if (in.peek() == '\n') in.get();
            return true;
        }
        line += static_cast<char>(c);
    }
    return true;
}

/// The buttons and modifier bits the window reports; anything else no player can produce.
void CheckMouseArguments(const platform::Notification& e, size_t line) {
    if (e.code != platform::kLeftButton && e.code != platform::kRightButton &&
        e.code != platform::kMiddleButton)
        Fail(line, "button " + std::to_string(e.code) + " is not 1, 2 or 4");
    constexpr int16_t kAllModifiers =
        platform::kShiftMask | platform::kCtrlMask | platform::kAltMask;
    if (e.shift < 0 || (e.shift & ~kAllModifiers) != 0)
        Fail(line, "modifiers " + std::to_string(e.shift) + " are not a sum of 1, 2 and 4");
}

/// "order SIDE X Y ROBOT...": words from the event's name on.
ScriptOrder ParseOrder(const std::vector<std::string>& w, size_t line) {
    if (w.size() < 6) Fail(line, "\"order\" takes a side, x, y and at least one robot");
    ScriptOrder order;
    if (w[2] == "blue")
        order.side = Side::Player;
    else if (w[2] == "red")
        order.side = Side::Enemy;
    else
        Fail(line, "side " + Quoted(w[2]) + " is not blue or red");
    order.x = ParseInt16(w[3], line, "x");
    order.y = ParseInt16(w[4], line, "y");
    if (order.x < 0 || order.y < 0) Fail(line, "the order's point lies outside the world");
    for (size_t i = 5; i < w.size(); ++i) {
        const int16_t robot = ParseInt16(w[i], line, "robot");
        if (robot < 0 || robot > 5) Fail(line, "robot " + Quoted(w[i]) + " is not 0 to 5");
        order.robots.push_back(robot);
    }
    return order;
}

}  // namespace

std::vector<ScriptLine> ParseScript(std::istream& in) {
    std::vector<ScriptLine> script;
    std::string text;
    for (size_t number = 1; NextLine(in, text); ++number) {
        if (const size_t hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;

        ScriptLine line;
        if (w[0] == "title") {
            line.pass = kTitlePass;
        } else {
            line.pass = ParseInteger(w[0], number, "pass");
            if (line.pass < 0) Fail(number, "negative pass " + Quoted(w[0]));
        }
        if (w.size() < 2) Fail(number, "missing event");
        if (w[1] == "order") {
            if (line.pass == kTitlePass) Fail(number, "no orders on the title");
            line.order = ParseOrder(w, number);
            script.push_back(line);
            continue;
        }
        const auto found = Syntax().find(w[1]);
        if (found == Syntax().end()) Fail(number, "unknown event " + Quoted(w[1]));
        const EventSyntax& syntax = found->second;
        const size_t expected = 2 + syntax.integers + (syntax.position ? 2 : 0);
        if (w.size() != expected)
            Fail(number, Quoted(w[1]) + " takes " + std::to_string(expected - 2) + " arguments");

        platform::Notification& e = line.event;
        e.type = syntax.type;
        size_t next = 2;
        if (syntax.integers >= 1) e.code = ParseInt16(w[next++], number, "code");
        if (syntax.integers >= 2) {
            e.shift = ParseInt16(w[next++], number, "modifiers");
            CheckMouseArguments(e, number);
        }
        if (syntax.position) {
            e.x = ParseCoordinate(w[next++], number, "x", platform::kScreenWidth);
            e.y = ParseCoordinate(w[next++], number, "y", platform::kScreenHeight);
        }
        script.push_back(line);
    }
    return script;
}

}  // namespace salvo::headless
