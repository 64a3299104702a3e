#include "headless/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>

#include "platform/display.h"
#include "platform/window_events.h"

namespace salvo::headless {

namespace {

using Type = platform::ScriptEvent::Type;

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

template <class T>
T ParseNumber(const std::string& word, size_t line, const char* what) {
    T value{};
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size())
        Fail(line, std::string("bad ") + what + " \"" + word + "\"");
    return value;
}

int16_t ParseInt16(const std::string& word, size_t line, const char* what) {
    const int32_t v = ParseNumber<int32_t>(word, line, what);
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        Fail(line, std::string(what) + " out of range: " + word);
    return static_cast<int16_t>(v);
}

/// A mouse position: a finite number, held inside the screen as the real event pump holds it,
/// so that a scripted pointer beyond an edge scrolls like a real one.
float ParseCoordinate(const std::string& word, size_t line, const char* what, int extent) {
    const float v = ParseNumber<float>(word, line, what);
    if (!std::isfinite(v)) Fail(line, std::string(what) + " is not a finite number: " + word);
    return std::clamp(v, 0.0f, static_cast<float>(extent - 1));
}

/// The buttons and modifier bits the window reports; anything else no player can produce.
void CheckMouseArguments(const platform::ScriptEvent& e, size_t line) {
    if (e.code != platform::kLeftButton && e.code != platform::kRightButton &&
        e.code != platform::kMiddleButton)
        Fail(line, "button " + std::to_string(e.code) + " is not 1, 2 or 4");
    constexpr int16_t kAllModifiers =
        platform::kShiftMask | platform::kCtrlMask | platform::kAltMask;
    if (e.shift < 0 || (e.shift & ~kAllModifiers) != 0)
        Fail(line, "modifiers " + std::to_string(e.shift) + " are not a sum of 1, 2 and 4");
}

}  // namespace

std::vector<ScriptLine> ParseScript(std::istream& in) {
    std::vector<ScriptLine> script;
    std::string text;
    for (size_t number = 1; std::getline(in, text); ++number) {
        if (const size_t hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;

        ScriptLine line;
        if (w[0] == "title") {
            line.pass = kTitlePass;
        } else {
            line.pass = ParseNumber<int32_t>(w[0], number, "pass");
            if (line.pass < 0) Fail(number, "negative pass " + w[0]);
        }
        if (w.size() < 2) Fail(number, "missing event");
        const auto found = Syntax().find(w[1]);
        if (found == Syntax().end()) Fail(number, "unknown event \"" + w[1] + "\"");
        const EventSyntax& syntax = found->second;
        const size_t expected = 2 + syntax.integers + (syntax.position ? 2 : 0);
        if (w.size() != expected)
            Fail(number, "\"" + w[1] + "\" takes " + std::to_string(expected - 2) + " arguments");

        platform::ScriptEvent& e = line.event;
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
