/*
 * Turns the text of a recording into typed items, checking each line against the rules of its
 * version as it is read. Construction reads the version and seed and goes on to the first item, so
 * the head's values are settled before a caller asks for them. After that Peek and Pop draw items
 * from a small queue that ReadItems refills one line at a time, through Words and Line. State
 * carried from line to line (last pass, next digest due, last clock reading) lets a line be judged
 * by those before it. Bad content throws RecordingError, while a file that merely stops early ends
 * the items and leaves a cut note.
 */
#include "recording/recording_reader.h"

#include <charconv>
#include <limits>
#include <string>
#include <string_view>

#include "common/number_text.h"
#include "common/quoted.h"
#include "match/command_text.h"
#include "platform/events/window_events.h"
#include "platform/screen/display.h"

namespace salvo::recording {

using Kind = RecordedItem::Kind;
using Type = platform::Notification::Type;

namespace {

/// The longest line a recording may hold. The recorder's longest, sixteen runs of readings
/// with their counts after a pass number, has under 400 bytes; the rest is room for comments.
constexpr size_t kMaxLineBytes = 4096;
// Passes far beyond any match (ten minutes are 36,000); keeps the digest arithmetic safe.
constexpr int64_t kMaxPass = int64_t{1} << 40;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kSpaces = " \t\v\f\r";  // what separated words ever since 1.0.0

// The exception is more than a message: ReadHead and ReadItems catch it, and when the line had no
// LF at the end of the file they turn it into a cut instead of an error. Refusals of a line's
// content must therefore go through here, or a recording broken off in its last line would no
// longer be readable up to that line.
[[noreturn]] void Fail(size_t line, const std::string& what) {
    throw RecordingError("recording line " + std::to_string(line) + ": " + what);
}

// The whole word has to be the number: "40" gives 40, but "40x" stops short of the word's end and
// gives nothing, as does a value too large for T. Callers add the range and the error message.
template <class T>
std::optional<T> Integer(std::string_view word) {
    T value{};
    const auto [end, ec] = common::FromChars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

/// The one place a recording's decimal fraction is read (the recorder writes them in
/// AppendFloat): "123.456", as short as reads back exactly.
std::optional<float> Fraction(std::string_view word) {
    float value = 0;
    const auto [end, ec] = common::FromChars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// Both bounds are allowed values. A missing value and one out of range end in the same message,
// which quotes the word as the file has it.
template <class T>
T Within(std::optional<T> value, T min, T max, std::string_view word, size_t line,
         const char* what) {
    if (!value || !(*value >= min && *value <= max))  // also refuses a float NaN
        Fail(line, std::string("bad ") + what + " " + Quoted(word));
    return *value;
}

template <class T>
T IntegerIn(std::string_view word, T min, T max, size_t line, const char* what) {
    return Within(Integer<T>(word), min, max, word, line, what);
}

// Exactly sixteen lower-case hex digits are accepted, so "0123456789ABCDEF" and a digest short of
// one digit are both refused. Sixteen digits are 64 bits, which is why the conversion's result
// needs no check of its own.
uint64_t Digest(std::string_view word, size_t line) {
    uint64_t value = 0;
    const bool lowerHex =
        word.size() == 16 && word.find_first_not_of("0123456789abcdef") == std::string_view::npos;
    if (!lowerHex) Fail(line, "bad digest " + Quoted(word));
    std::from_chars(word.data(), word.data() + word.size(), value, 16);
    return value;
}

// Everything from the first '#' is a comment, even inside a word: "12 move 1 0 # held" gives four
// words, and a line of comment alone gives none, which callers skip. The words are views into
// `text`, so the line's buffer must stay unchanged while they are in use.
std::vector<std::string_view> Words(std::string_view text) {
    if (const size_t hash = text.find('#'); hash != std::string_view::npos)
        text = text.substr(0, hash);
    std::vector<std::string_view> words;
    for (size_t at = text.find_first_not_of(kSpaces); at != std::string_view::npos;) {
        const size_t end = text.find_first_of(kSpaces, at);
        words.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
        at = end == std::string_view::npos ? end : text.find_first_not_of(kSpaces, end);
    }
    return words;
}

// `arguments` counts the words after the pass and the notification's own word.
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

std::string TakesArguments(std::string_view word, size_t count) {
    return Quoted(word) + " takes " + std::to_string(count) +
           (count == 1 ? " argument" : " arguments");
}

/// A notification's arguments, held to what the real pump can send.
platform::Notification ReadEvent(const EventSyntax& syntax, const std::vector<std::string_view>& w,
                                 size_t line) {
    // The pass and the word itself are the 2: "12 move 1 0 320 200" has six words, 2 + 4. The
    // exact count is what lets the code below index w[2] to w[5] without further tests.
    if (w.size() != 2 + static_cast<size_t>(syntax.arguments))
        Fail(line, TakesArguments(w[1], static_cast<size_t>(syntax.arguments)));
    platform::Notification e;
    e.type = syntax.type;
    constexpr int16_t kAllModifiers =
        platform::kShiftMask | platform::kCtrlMask | platform::kAltMask;
    constexpr int16_t kAllButtons =
        platform::kLeftButton | platform::kRightButton | platform::kMiddleButton;
    if (syntax.arguments == 1) {
        e.code = IntegerIn<int16_t>(w[2], 0, std::numeric_limits<int16_t>::max(), line, "key code");
    } else if (syntax.arguments == 4) {
        // The range is checked first for every kind; then a press or release must name exactly one
        // button, while a move may carry none (0) or several.
        e.code = IntegerIn<int16_t>(w[2], 0, kAllButtons, line, "button");
        const bool oneButton = e.code == platform::kLeftButton ||
                               e.code == platform::kRightButton ||
                               e.code == platform::kMiddleButton;
        if (e.type != Type::Move && !oneButton)  // a move carries the held buttons, any set
            Fail(line, "bad button " + Quoted(w[2]));
        e.shift = IntegerIn<int16_t>(w[3], 0, kAllModifiers, line, "modifiers");
        e.x = Within(Fraction(w[4]), 0.0f, float{platform::kScreenWidth - 1}, w[4], line, "x");
        e.y = Within(Fraction(w[5]), 0.0f, float{platform::kScreenHeight - 1}, w[5], line, "y");
    }
    return e;
}

/// The ending an end line (`replayable`) or a stop line names with `word`, in a network
/// match's recording (`network`) or a game's own.
Ending EndingNamed(std::string_view word, bool replayable, bool network, size_t line) {
    // Excluding the other kind, rather than asking for this one, lets words marked Both through in
    // either recording. In a network match "write-failed" passes, but "hangup" belongs to Game and
    // is refused. The empty word of Closed is skipped, since a line shows that ending by having no
    // word at all.
    const EndsWhere other = network ? EndsWhere::Game : EndsWhere::Network;
    for (const EndingWord& e : kEndings)
        if (!e.word.empty() && e.word == word && e.replayable == replayable && e.where != other)
            return e.ending;
    Fail(line, "unknown ending " + Quoted(word));
}

/// The version lines this program replays: "salvo-recording 1" to "salvo-recording 3".
std::string VersionLine(int version) {
    return std::string(kVersionWord) + " " + std::to_string(version);
}
constexpr int kVersions[] = {kPlainVersion, kLoopVersion, kCommandsVersion};

/// The first line as the file holds it, up to its LF (at most kMaxLineBytes): UTF-16 text and
/// CR line ends are told apart there before anything is taken for a line. `whole`: it ended
/// with its LF rather than with the file.
std::string FirstLine(std::istream& in, bool& whole) {
    // Unlike NextLine this keeps CR bytes, so that ReadHead can judge them.
    std::string line;
    std::streambuf& bytes = *in.rdbuf();
    whole = false;
    for (int c = bytes.sbumpc(); c != std::char_traits<char>::eof(); c = bytes.sbumpc()) {
        if (c == '\n') {
            whole = true;
            break;
        }
        line += static_cast<char>(c);
        // Stops a file without any LF from being read into memory whole. `whole` stays false, and
        // a line this long matches no version line, so ReadHead refuses it.
        if (line.size() == kMaxLineBytes) break;
    }
    return line;
}

}  // namespace

// Throws RecordingError for a bad head and also for a bad first item, since it reads that far. A
// file cut before its seed does not throw: hasSeed_ stays false, no items are read and Cut() tells
// why.
RecordingReader::RecordingReader(std::istream& in) : in_(in) {
    ReadHead();
    // A test build's match length stands after the seed, before the first item.
    if (hasSeed_) ReadItems();
}

void RecordingReader::ReadHead() {
    bool whole = false;
    std::string line = FirstLine(in_, whole);
    lineNumber_ = 1;
    // Only a file with no bytes at all counts as empty; one that starts with an LF has an empty
    // first line and is refused below as no recording.
    if (line.empty() && !whole) Fail(1, "the file is empty");
    if (line.starts_with("\xFF\xFE") || line.starts_with("\xFE\xFF"))
        Fail(1,
             "the file starts with the byte-order mark of UTF-16 text; a recording is plain "
             "text (ASCII), as salvo --record writes it");
    if (line.starts_with(kUtf8Mark)) line.erase(0, kUtf8Mark.size());  // an editor's; no word
    // A CR in the last place is the first half of a CR LF and is dropped below; one with anything
    // after it, up to the first LF, is a line end of its own.
    if (const size_t cr = line.find('\r'); cr != std::string::npos && cr + 1 < line.size())
        Fail(1,
             "a CR alone ends a line here; a recording's line ends must be LF (or CR LF), not "
             "the CR of old Macintosh files");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A file that stops within its first line, such as "salvo-recor", is cut short rather than
    // foreign. Version 1's line can stand for all three because they differ in the last digit
    // only. This must come before the version test, which would refuse the fragment as an unknown
    // format.
    if (!whole && VersionLine(kPlainVersion).starts_with(line) &&
        in_.rdbuf()->sgetc() == std::char_traits<char>::eof()) {
        CutAt(1, "the file breaks off in its first line");
        return;
    }
    for (const int version : kVersions)
        if (line == VersionLine(version)) version_ = version;
    if (version_ == 0) {
        std::string what = "not a recording of this version: expected " +
                           Quoted(VersionLine(kPlainVersion)) + ", " +
                           Quoted(VersionLine(kLoopVersion)) + " or " +
                           Quoted(VersionLine(kCommandsVersion)) + ", not " + Quoted(line);
        if (line.find('\0') != std::string::npos)
            what += " (NUL bytes: UTF-16 text, or no text at all)";
        Fail(1, what);
    }
    // Blank lines and comments may stand before the seed; the first line with words must be the
    // seed line.
    std::string text;
    while (NextLine(text, whole)) {
        const std::vector<std::string_view> words = Words(text);
        if (words.empty()) continue;
        try {
            ReadSeed(words);
            return;
        } catch (const RecordingError&) {
            // A line that ended with its LF was written whole, so its error is real.
            if (whole) throw;
        }
        // The seed line itself breaks off where the file does.
        CutAt(lineNumber_, "the file breaks off in its seed line");
        return;
    }
    // The line named is the one that is not there, hence one past the last line read.
    CutAt(lineNumber_ + 1, "the file breaks off before its seed");
}

// Ends the reading without an exception: items already handed out stand, those of the current line
// are dropped, and atEnd_ keeps ReadItems from touching the stream again.
void RecordingReader::CutAt(size_t line, const std::string& what) {
    pending_.clear();
    atEnd_ = true;
    cut_ = CutShort{line,
                    "recording line " + std::to_string(line) + ": " + what + ": it is cut short"};
}

void RecordingReader::ReadSeed(const std::vector<std::string_view>& words) {
    if (words.size() != 2 || words[0] != kSeed) Fail(lineNumber_, "expected \"seed N\"");
    seed_ =
        IntegerIn<uint32_t>(words[1], 0, std::numeric_limits<uint32_t>::max(), lineNumber_, "seed");
    hasSeed_ = true;
}

// Gives false only when no byte is left. A last line without its LF still gives true, with `whole`
// false, and the caller decides what it is worth. Its own errors (a lone CR, a line too long) are
// thrown outside the callers' try blocks, so they are errors even in the last line and are not
// taken for a cut.
bool RecordingReader::NextLine(std::string& line, bool& whole) {
    line.clear();
    whole = false;
    std::streambuf& bytes = *in_.rdbuf();
    constexpr int kEof = std::char_traits<char>::eof();
    int c = bytes.sbumpc();
    if (c == kEof) return false;
    ++lineNumber_;
    for (; c != kEof; c = bytes.sbumpc()) {
        if (c == '\n') {
            whole = true;
            return true;
        }
        // The next byte is looked at but not consumed: for CR LF the loop goes round once more and
        // finds the LF, so neither byte enters the line.
        if (c == '\r') {
            const int next = bytes.sgetc();
            if (next == '\n') continue;
            if (next == kEof) return true;  // what is left of a CR LF cut in two
            Fail(lineNumber_,
                 "a CR alone ends a line here; a recording's line ends must be LF (or CR LF), "
                 "not the CR of old Macintosh files");
        }
        // Tested before the byte is added, so a line of exactly 4096 bytes still passes and the
        // next byte is refused.
        if (line.size() == kMaxLineBytes)
            Fail(lineNumber_, "a line longer than " + std::to_string(kMaxLineBytes) +
                                  " bytes, which no recording holds: " +
                                  Quoted(std::string_view(line).substr(0, kMaxQuoted)));
        line += static_cast<char>(c);
    }
    return true;
}

// Gives the same item until Pop, and null once nothing is left. The pointer leads into pending_,
// which a later Peek may refill, so an item needed for longer has to be copied.
const RecordedItem* RecordingReader::Peek() {
    if (taken_ == pending_.size() && !ReadItems()) return nullptr;
    return &pending_[taken_];
}

// Only moves the index; the queue is cleared at the next refill. With no item waiting it does
// nothing.
void RecordingReader::Pop() {
    if (taken_ < pending_.size()) ++taken_;
}

// Reads on until a line yields items, passing over blank lines, comments, "match-seconds" and
// "versus". One line can yield several: "title clock 40 57x2 74" queues three. False means that no
// item is left, whether the recording ended properly or was cut.
bool RecordingReader::ReadItems() {
    pending_.clear();
    taken_ = 0;
    bool whole = false;
    while (!atEnd_ && pending_.empty()) {
        if (!NextLine(text_, whole)) {
            atEnd_ = true;
            break;
        }
        const std::vector<std::string_view> words = Words(text_);
        if (words.empty()) continue;
        try {
            Line(words);
        } catch (const RecordingError&) {
            // Words after the end line are an error even without an LF: the recording was already
            // complete, so they cannot be the torn rest of it. In other cases CutAt also drops the
            // runs a torn clock line had queued before its bad one.
            if (whole || ended_) throw;
            // The last line breaks off where the file does: the game was stopped as it wrote.
            CutAt(lineNumber_, "the file breaks off in this line");
            return false;
        }
        if (!whole) {
            // The recorder ends every line with its LF: without it, the line may have lost
            // its last words or digits ("end DIGEST" of "end DIGEST hangup", "12 clock 40"
            // of "12 clock 4017"), so what it says is not taken.
            CutAt(lineNumber_, "the file breaks off in this line");
            return false;
        }
    }
    // Peek comes here again after the end, so the test of cut_ keeps the first reason from being
    // replaced by this more general one.
    if (atEnd_ && pending_.empty() && !ended_ && !cut_)
        CutAt(lineNumber_ + 1, "the file ends before its end line");
    return !pending_.empty();
}

// Checks run from the general to the particular: nothing after the end, the head's lines, the
// pass, then the word. The item is added last, after CheckDigests, so a refused line of this path
// leaves nothing in the queue.
void RecordingReader::Line(const std::vector<std::string_view>& w) {
    if (ended_) Fail(lineNumber_, "more after the end line");
    // Counts as a head line only until the first item. Later, or in version 1, the word falls
    // through to the pass test and is refused as a bad pass.
    if (w[0] == kMatchSeconds && version_ >= kLoopVersion && !anyItem_) {
        if (matchSecondsLine_ != 0)
            Fail(lineNumber_, "a second \"match-seconds\" line; the first is line " +
                                  std::to_string(matchSecondsLine_));
        if (w.size() != 2) Fail(lineNumber_, "expected \"match-seconds N\"");
        matchSeconds_ = IntegerIn<int>(w[1], 1, kMatchSecondsMax, lineNumber_, "match length");
        matchSecondsLine_ = lineNumber_;
        return;
    }
    if (w[0] == kVersus && version_ >= kCommandsVersion && !anyItem_) {
        Versus(w);
        return;
    }
    if (versus_ && w[0] == kTitle) Fail(lineNumber_, "a network match's recording has no title");
    RecordedItem item;
    item.line = lineNumber_;
    // The title gets -1, below every pass a file can write, as numbers start at 0. The order test
    // that follows thus also refuses a title line after the match has begun, while several lines
    // of the same pass are fine.
    item.pass = w[0] == kTitle ? -1 : IntegerIn<int64_t>(w[0], 0, kMaxPass, lineNumber_, "pass");
    if (item.pass < lastPass_)
        Fail(lineNumber_, "pass " + Quoted(w[0]) + " after pass " + std::to_string(lastPass_));
    if (w.size() < 2) Fail(lineNumber_, "nothing after the pass");
    const std::string_view word = w[1];
    if (word == kClock) {
        if (versus_) Fail(lineNumber_, "a network match's recording holds no clock readings");
        Clock(w, item);
        return;  // one item per run, added there
    }
    if (word == kDigest) {
        if (w.size() != 3) Fail(lineNumber_, TakesArguments(word, 1));
        item.digest = Digest(w[2], lineNumber_);
        item.kind = Kind::Digest;
    } else if (word == kEnd || word == kStop) {
        EndOrStop(w, item);
    } else if (versus_) {
        // Nothing of a window: both sides' commands, the digests and the last line.
        if (!SideNamed(word))
            Fail(lineNumber_, Quoted(word) +
                                  " has no place in a network match's recording, which holds "
                                  "commands, digests and its end");
        // The result can be ignored: the word names a side, so Action either fills in the commands
        // or throws.
        Action(w, item);
        InPassOrder(item);
    } else if (!(version_ >= kCommandsVersion && Action(w, item))) {
        const EventSyntax* syntax = nullptr;
        for (const EventSyntax& s : kEvents)
            if (s.word == word) syntax = &s;
        if (!syntax) Fail(lineNumber_, "unknown word " + Quoted(word));
        // From version 3 on the window's own notifications only: the player's are actions.
        if (version_ >= kCommandsVersion && syntax->type != Type::Paint &&
            syntax->type != Type::Unload)
            Fail(lineNumber_, Quoted(word) + " belongs to recordings of versions 1 and 2");
        item.kind = Kind::Event;
        item.event = ReadEvent(*syntax, w, lineNumber_);
    }
    CheckDigests(item);
    Add(item);
}

// The head's order is fixed: "versus" once, and before any "match-seconds".
void RecordingReader::Versus(const std::vector<std::string_view>& w) {
    if (versus_) Fail(lineNumber_, "a second \"versus\" line");
    if (matchSecondsLine_ != 0) Fail(lineNumber_, "\"versus\" after \"match-seconds\"");
    if (w.size() > 2) Fail(lineNumber_, "expected \"versus\", \"versus blue\" or \"versus red\"");
    versus_ = Side::Player;  // the server's recording: blue's view
    if (w.size() == 2) {
        versus_ = SideNamed(w[1]);
        if (!versus_) Fail(lineNumber_, "expected \"versus\", \"versus blue\" or \"versus red\"");
    }
    // Each game's digest of every 60th pass, after its step: the first at 60.
    nextDigest_ = kDigestEvery;
}

// Applies to network matches only; a game's own recording may hold several lines of a side in one
// pass. Remembering one pass is enough, because Line has already refused passes that go back.
void RecordingReader::InPassOrder(const RecordedItem& item) {
    if (item.pass != commandsPass_) {
        commandsPass_ = item.pass;
        sidesInPass_ = 0;
    }
    // Blue is 1 and red 2, so one comparison covers both rules. After blue (1), red passes as 1 <
    // 2 and makes 3, while a second blue fails as 1 >= 1. After red alone (2), blue fails as 2 >=
    // 1.
    const unsigned bit = item.side == Side::Player ? 1u : 2u;
    // Blue's line before red's, each at most once a pass.
    if (sidesInPass_ >= bit)
        Fail(lineNumber_, "a line of " + std::string(SideWord(item.side)) + " after " +
                              (sidesInPass_ == bit ? "its own" : "red's") + " in pass " +
                              std::to_string(item.pass));
    sidesInPass_ |= bit;
}

// False means the word is no action, with `item` untouched, so that Line can try the window's
// notifications. A known word with wrong arguments throws instead.
bool RecordingReader::Action(const std::vector<std::string_view>& w, RecordedItem& item) {
    const std::string_view word = w[1];
    if (const std::optional<Side> side = SideNamed(word)) {
        if (w.size() < 3) Fail(lineNumber_, Quoted(word) + " without commands");
        // The recorder separates words by one space; any run of spaces reads as one.
        std::string text(w[2]);
        for (size_t i = 3; i < w.size(); ++i) {
            if (text.size() > kMaxCommandText) break;  // refused as too long below
            text += ' ';
            text += w[i];
        }
        try {
            // The command text's own error is rethrown as a RecordingError: that adds the line
            // number and lets ReadItems recognise a command torn off at the end of the file.
            item.commands = ReadCommands(text, *side);
        } catch (const CommandError& e) {
            Fail(lineNumber_, e.what());
        }
        item.kind = Kind::Commands;
        item.side = *side;
        return true;
    }
    for (const LoopWord& l : kLoopWords) {
        if (l.word != word) continue;
        if (w.size() != 2) Fail(lineNumber_, TakesArguments(word, 0));
        item.kind = Kind::Loop;
        item.loop = l.request;
        return true;
    }
    if (word == kCamera) {
        if (w.size() != 4) Fail(lineNumber_, TakesArguments(word, 2));
        // World coordinates, unlike the pointer's, may be negative, so the full range of the type
        // is accepted.
        constexpr int16_t kMin = std::numeric_limits<int16_t>::min();
        constexpr int16_t kMax = std::numeric_limits<int16_t>::max();
        item.kind = Kind::Camera;
        item.x = IntegerIn<int16_t>(w[2], kMin, kMax, lineNumber_, "camera x");
        item.y = IntegerIn<int16_t>(w[3], kMin, kMax, lineNumber_, "camera y");
        return true;
    }
    if (word == kHelp) {
        if (w.size() != 3 || (w[2] != kHelpOn && w[2] != kHelpOff))
            Fail(lineNumber_, "expected \"help on\" or \"help off\"");
        item.kind = Kind::Help;
        item.help = w[2] == kHelpOn;
        return true;
    }
    return false;
}

// A stop carries a word and no digest ("1830 stop desync"); an end carries a digest and perhaps a
// word ("3620 end DIGEST hangup"). EndingNamed gets which of the two it is, so "stop hangup" is
// refused.
void RecordingReader::EndOrStop(const std::vector<std::string_view>& w, RecordedItem& item) {
    if (w[1] == kStop) {
        if (w.size() != 3) Fail(lineNumber_, TakesArguments(w[1], 1));
        item.kind = Kind::Stop;
        item.ending = EndingNamed(w[2], false, versus_.has_value(), lineNumber_);
        return;
    }
    if (w.size() != 3 && w.size() != 4)
        Fail(lineNumber_, Quoted(w[1]) + " takes a digest and how the game ended");
    item.kind = Kind::End;
    item.digest = Digest(w[2], lineNumber_);
    item.ending =
        w.size() == 4 ? EndingNamed(w[3], true, versus_.has_value(), lineNumber_) : Ending::Closed;
}

// `item` is taken by value as the pattern for each run; only the reading and its count change
// between them.
void RecordingReader::Clock(const std::vector<std::string_view>& w, RecordedItem item) {
    if (w.size() < 3) Fail(item.line, "\"clock\" without readings");
    // These items do not pass through CheckDigests, so the test is repeated here. Readings of the
    // very pass whose digest is due may stand before it.
    if (item.pass > nextDigest_) MissingDigest();
    item.kind = Kind::Clock;
    for (size_t i = 2; i < w.size(); ++i) {
        const std::string_view run = w[i];
        // "57x2" splits into the reading 57 and the count 2; a plain "57" has no 'x', keeps the
        // whole word and counts 1. A written count starts at 2, so "57x1" is refused.
        const size_t x = run.find(kRepeat);
        const std::string_view reading = run.substr(0, x);
        item.ms = IntegerIn<uint32_t>(reading, 0, std::numeric_limits<uint32_t>::max(), item.line,
                                      "clock reading");
        item.count =
            x == std::string_view::npos
                ? 1
                : IntegerIn<uint32_t>(run.substr(x + 1), 2, std::numeric_limits<uint32_t>::max(),
                                      item.line, "repeat count");
        // Compared across lines as well as within one; an equal reading is allowed.
        if (item.ms < lastReading_)
            Fail(item.line, "clock reading " + Quoted(reading) + " before reading " +
                                std::to_string(lastReading_) + ": the clock went back");
        lastReading_ = item.ms;
        Add(item);
    }
}

// With the digest of 120 due, one at 90 or 125 belongs nowhere, and one at 180 shows that 120 is
// missing. Other items may stand in pass 120 before its digest, but not beyond it, and an end in
// pass 120 needs that digest first. Setting ended_ last means that a refused end line does not
// count as the end.
void RecordingReader::CheckDigests(const RecordedItem& item) {
    if (item.kind == Kind::Digest) {
        if (item.pass != nextDigest_) {
            if (item.pass < nextDigest_ || !DigestDue(item.pass))
                Fail(item.line,
                     "a digest at pass " + std::to_string(item.pass) + " where none belongs");
            MissingDigest();
        }
        nextDigest_ += kDigestEvery;
    } else if (item.kind != Kind::Stop &&  // a stop comes where the game was, written or not
               (item.pass > nextDigest_ || (item.kind == Kind::End && item.pass == nextDigest_))) {
        MissingDigest();
    }
    if (item.kind == Kind::End || item.kind == Kind::Stop) ended_ = true;
}

void RecordingReader::MissingDigest() const {
    Fail(lineNumber_, "the digest of pass " + std::to_string(nextDigest_) + " is missing");
}

// The first item closes the head: from here on "match-seconds" and "versus" are no longer
// accepted.
void RecordingReader::Add(const RecordedItem& item) {
    anyItem_ = true;
    lastPass_ = item.pass;
    pending_.push_back(item);
}

// Throws for bad content, but gives back a cut recording with the items before the break and the
// reason in `cut`.
Recording ReadRecording(std::istream& in) {
    RecordingReader reader(in);
    Recording recording;
    recording.seed = reader.Seed();
    recording.version = reader.Version();
    recording.matchSeconds = reader.MatchSeconds();
    recording.versus = reader.VersusView();
    for (const RecordedItem* item; (item = reader.Peek()) != nullptr; reader.Pop())
        recording.items.push_back(*item);
    // Asked for after the loop, because a cut further on is found only by reading up to it.
    recording.cut = reader.Cut();
    return recording;
}

// Reads and checks the file as strictly as ReadRecording but keeps only the last digest's pass and
// the closing item, so memory does not grow with the match. A cut recording has no closing item to
// put in `last`.
RecordingSummary SummarizeRecording(std::istream& in) {
    RecordingReader reader(in);
    RecordingSummary summary;
    summary.versus = reader.VersusView();
    for (const RecordedItem* item; (item = reader.Peek()) != nullptr; reader.Pop()) {
        if (item->kind == Kind::Digest) summary.lastDigestPass = item->pass;
        if (item->kind == Kind::End || item->kind == Kind::Stop) summary.last = *item;
    }
    summary.cut = reader.Cut();
    return summary;
}

}  // namespace salvo::recording
