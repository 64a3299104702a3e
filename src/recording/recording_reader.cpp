#include "recording/recording_reader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include "platform/events/window_events.h"
#include "platform/screen/display.h"
#include "recording/recording_format.h"

namespace salvo::recording {

using Kind = RecordedItem::Kind;
using Type = platform::Notification::Type;

namespace {

[[noreturn]] void Fail(size_t line, const std::string& what) {
    throw RecordingError("recording line " + std::to_string(line) + ": " + what);
}

template <class T>
std::optional<T> Number(std::string_view word) {
    T value{};
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

template <class T>
T NumberIn(std::string_view word, T min, T max, size_t line, const char* what) {
    const std::optional<T> value = Number<T>(word);
    if (!value || !(*value >= min && *value <= max))  // also refuses a float NaN
        Fail(line, std::string("bad ") + what + " \"" + std::string(word) + "\"");
    return *value;
}

uint64_t Digest(std::string_view word, size_t line) {
    uint64_t value = 0;
    const bool lowerHex =
        word.size() == 16 && word.find_first_not_of("0123456789abcdef") == std::string_view::npos;
    if (!lowerHex) Fail(line, "bad digest \"" + std::string(word) + "\"");
    std::from_chars(word.data(), word.data() + word.size(), value, 16);
    return value;
}

struct EventSyntax {
    std::string_view word;
    Type type;
    int arguments;
};
constexpr EventSyntax kEvents[] = {
    {kKeyDown, Type::KeyDown, 1},
    {kKeyPress, Type::KeyPress, 1},
    {kMove, Type::Move, 4},
    {kDown, Type::Down, 4},
    {kUp, Type::Up, 4},
    {kClick, Type::Click, 0},
    {kPaint, Type::Paint, 0},
    {kUnload, Type::Unload, 0},
    {kFocusLost, Type::FocusLost, 0},
};

/// A notification's arguments, held to what the real pump can send.
platform::Notification ReadEvent(const EventSyntax& syntax, const std::vector<std::string>& w,
                                 size_t line) {
    if (w.size() != 2 + static_cast<size_t>(syntax.arguments))
        Fail(line, "\"" + w[1] + "\" takes " + std::to_string(syntax.arguments) + " arguments");
    platform::Notification e;
    e.type = syntax.type;
    constexpr int16_t kAllModifiers =
        platform::kShiftMask | platform::kCtrlMask | platform::kAltMask;
    constexpr int16_t kAllButtons =
        platform::kLeftButton | platform::kRightButton | platform::kMiddleButton;
    if (syntax.arguments == 1) {
        e.code = NumberIn<int16_t>(w[2], 0, std::numeric_limits<int16_t>::max(), line, "key code");
    } else if (syntax.arguments == 4) {
        e.code = NumberIn<int16_t>(w[2], 0, kAllButtons, line, "button");
        const bool oneButton = e.code == platform::kLeftButton ||
                               e.code == platform::kRightButton ||
                               e.code == platform::kMiddleButton;
        if (e.type != Type::Move && !oneButton)  // a move carries the held buttons, any set
            Fail(line, "bad button \"" + w[2] + "\"");
        e.shift = NumberIn<int16_t>(w[3], 0, kAllModifiers, line, "modifiers");
        e.x = NumberIn<float>(w[4], 0, platform::kScreenWidth - 1, line, "x");
        e.y = NumberIn<float>(w[5], 0, platform::kScreenHeight - 1, line, "y");
    }
    return e;
}

/// The version the first line names; a line that names none this program plays is refused.
int Version(std::string_view line) {
    const std::string word(kVersionWord);
    for (const int version : {kPlainVersion, kLoopVersion})
        if (line == word + " " + std::to_string(version)) return version;
    Fail(1, "not a recording of this version: expected \"" + word + " " +
                std::to_string(kPlainVersion) + "\" or \"" + word + " " +
                std::to_string(kLoopVersion) + "\"");
}

/// Reads the lines after the seed, checking the order of passes, readings and digests.
class ItemReader {
  public:
    explicit ItemReader(Recording& recording) : recording_(recording) {}

    void Line(const std::vector<std::string>& w, size_t line) {
        if (ended_) Fail(line, "more after the end line");
        RecordedItem item;
        item.line = line;
        item.pass = w[0] == kTitle ? -1 : NumberIn<int64_t>(w[0], 0, kMaxPass, line, "pass");
        if (item.pass < lastPass_)
            Fail(line, "pass " + w[0] + " after pass " + std::to_string(lastPass_));
        if (w.size() < 2) Fail(line, "nothing after the pass");
        const std::string& word = w[1];
        if (word == kClock) {
            Clock(w, item);
            return;  // one item per run, added there
        }
        if (word == kDigest || word == kEnd) {
            if (w.size() != 3) Fail(line, "\"" + word + "\" takes 1 argument");
            item.digest = Digest(w[2], line);
            item.kind = word == kEnd ? Kind::End : Kind::Digest;
        } else {
            const EventSyntax* syntax = nullptr;
            for (const EventSyntax& s : kEvents)
                if (s.word == word) syntax = &s;
            if (!syntax) Fail(line, "unknown word \"" + word + "\"");
            item.kind = Kind::Event;
            item.event = ReadEvent(*syntax, w, line);
        }
        CheckDigests(item);
        Add(item);
    }

    /// The end line must have come.
    void Finish(size_t lastLine) const {
        if (!ended_)
            Fail(lastLine + 1, "the recording stops before its end line: the file is cut short");
    }

  private:
    // Passes far beyond any match (ten minutes are 36,000); keeps the digest arithmetic safe.
    static constexpr int64_t kMaxPass = int64_t{1} << 40;

    void Clock(const std::vector<std::string>& w, RecordedItem item) {
        if (w.size() < 3) Fail(item.line, "\"clock\" without readings");
        if (item.pass > nextDigest_) MissingDigest(item.line);
        item.kind = Kind::Clock;
        for (size_t i = 2; i < w.size(); ++i) {
            const std::string& run = w[i];
            const size_t x = run.find(kRepeat);
            const std::string_view reading = std::string_view(run).substr(0, x);
            item.ms = NumberIn<uint32_t>(reading, 0, std::numeric_limits<uint32_t>::max(),
                                         item.line, "clock reading");
            item.count = x == std::string::npos
                             ? 1
                             : NumberIn<uint32_t>(std::string_view(run).substr(x + 1), 2,
                                                  std::numeric_limits<uint32_t>::max(), item.line,
                                                  "repeat count");
            if (item.ms < lastReading_)
                Fail(item.line, "clock reading " + std::string(reading) + " before reading " +
                                    std::to_string(lastReading_) + ": the clock went back");
            lastReading_ = item.ms;
            Add(item);
        }
    }

    void CheckDigests(const RecordedItem& item) {
        if (item.kind == Kind::Digest) {
            if (item.pass != nextDigest_) {
                if (item.pass < nextDigest_ || !DigestDue(item.pass))
                    Fail(item.line,
                         "a digest at pass " + std::to_string(item.pass) + " where none belongs");
                MissingDigest(item.line);
            }
            nextDigest_ += kDigestEvery;
        } else if (item.pass > nextDigest_ ||
                   (item.kind == Kind::End && item.pass == nextDigest_)) {
            MissingDigest(item.line);
        }
        if (item.kind == Kind::End) ended_ = true;
    }

    [[noreturn]] void MissingDigest(size_t line) const {
        Fail(line, "the digest of pass " + std::to_string(nextDigest_) + " is missing");
    }

    void Add(const RecordedItem& item) {
        lastPass_ = item.pass;
        recording_.items.push_back(item);
    }

    Recording& recording_;
    int64_t lastPass_ = -1;
    int64_t nextDigest_ = 0;
    uint32_t lastReading_ = 0;
    bool ended_ = false;
};

}  // namespace

Recording ReadRecording(std::istream& in) {
    Recording recording;
    ItemReader items(recording);
    std::string text;
    size_t number = 0;
    bool seedRead = false;
    while (std::getline(in, text)) {
        ++number;
        if (number == 1) {
            if (!text.empty() && text.back() == '\r') text.pop_back();
            recording.version = Version(text);
            continue;
        }
        if (const size_t hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        if (!seedRead) {
            if (w.size() != 2 || w[0] != kSeed) Fail(number, "expected \"seed N\"");
            recording.seed =
                NumberIn<uint32_t>(w[1], 0, std::numeric_limits<uint32_t>::max(), number, "seed");
            seedRead = true;
            continue;
        }
        if (w[0] == kMatchSeconds && recording.items.empty() && recording.version >= kLoopVersion) {
            if (w.size() != 2) Fail(number, "expected \"match-seconds N\"");
            recording.matchSeconds =
                NumberIn<int>(w[1], 1, kMatchSecondsMax, number, "match length");
            continue;
        }
        items.Line(w, number);
    }
    if (number == 0) Fail(1, "the file is empty");
    if (in.bad()) Fail(number, "the file cannot be read on");
    items.Finish(number);
    return recording;
}

}  // namespace salvo::recording
