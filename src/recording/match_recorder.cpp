/*
 * Composes a recording as lines of text and hands them in batches to an output function. Clock
 * readings are first gathered into runs; an event, action, digest or ending flushes them before
 * its own line, so the text keeps the order in which things happened. Finished lines wait in a
 * buffer that goes out at a digest, at the end, or when it has grown large. After Finish or a
 * failed write, the noting methods do nothing.
 */
#include "recording/match_recorder.h"

#include <charconv>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "common/number_text.h"
#include "match/command_text.h"
#include "recording/recording_format.h"

namespace salvo::recording {

namespace {

/// Lines are handed to the output at every digest (about once a second of play) and, in the
/// long stretches without digests (the title, the end screen), once this many bytes wait.
constexpr size_t kWriteEvery = 8192;

template <class T>
void AppendNumber(std::string& text, T value) {
    char digits[32];
    const auto [end, ec] = common::ToChars(std::begin(digits), std::end(digits), value);
    // If the conversion fails, `digits` is both start and end, so nothing is appended.
    text.append(digits, ec == std::errc() ? end : digits);
}

/// The one place a recording's decimal fraction is written (the reader reads it back in
/// Fraction): the shortest form that reads back exactly.
void AppendFloat(std::string& text, float value) {
    char digits[32];
    const auto [end, ec] = common::ToChars(std::begin(digits), std::end(digits), value);
    text.append(digits, ec == std::errc() ? end : digits);
}

// Puts the space in front, so a line never ends in one; the text must already hold its first word.
void AppendWord(std::string& text, std::string_view word) {
    text += ' ';
    text += word;
}

void AppendMouse(std::string& text, std::string_view word, const Notification& e) {
    text += word;
    text += ' ';
    AppendNumber(text, e.code);
    text += ' ';
    AppendNumber(text, e.shift);
    text += ' ';
    AppendFloat(text, e.x);
    text += ' ';
    AppendFloat(text, e.y);
}

/// The words of one notification after its pass, e.g. "down 1 0 320 200".
std::string FormatEvent(const Notification& e) {
    using T = Notification::Type;
    std::string text;
    switch (e.type) {
        case T::Key:  // the window receives a key as a KeyDown and a KeyPress, written apart
            throw std::logic_error("a key is recorded as its KeyDown and its KeyPress");
        case T::KeyDown:
            text = kKeyDown;
            AppendWord(text, std::to_string(e.code));
            break;
        case T::KeyPress:
            text = kKeyPress;
            AppendWord(text, std::to_string(e.code));
            break;
        case T::Move:
            AppendMouse(text, kMove, e);
            break;
        case T::Down:
            AppendMouse(text, kDown, e);
            break;
        case T::Up:
            AppendMouse(text, kUp, e);
            break;
        case T::Click:
            text = kClick;
            break;
        case T::Paint:
            text = kPaint;
            break;
        case T::Unload:
            text = kUnload;
            break;
        case T::FocusLost:
            text = kFocusLost;
            break;
    }
    return text;
}

}  // namespace

std::string FormatDigest(uint64_t digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the last digit backwards, four bits at a time: 0x2f gives 'f' at 15, '2' at 14
    // and zeros before them. The test comes before the decrement, so `i` reaches 0 without
    // wrapping inside the loop.
    for (size_t i = 16; i-- > 0; digest >>= 4) text[i] = kHex[digest & 0xF];
    return text;
}

RecordingOutput StreamOutput(std::ostream& out) {
    // Holds `out` by reference, so the stream must outlive the returned function.
    return [&out](std::string_view lines) -> std::optional<std::string> {
        out.write(lines.data(), static_cast<std::streamsize>(lines.size()));
        // Flushed before the check, so that a failure while the buffer empties is reported with
        // this batch and not a later one.
        out.flush();
        if (!out) return std::string("the stream failed");
        return std::nullopt;
    };
}

MatchRecorder::MatchRecorder(RecordingOutput output, const RecordingHead& head,
                             std::function<int64_t()> pass, std::function<uint64_t()> digest,
                             std::function<void(const std::string&)> report)
    : output_(std::move(output)),
      pass_(std::move(pass)),
      digest_(std::move(digest)),
      report_(std::move(report)),
      version_(head.version) {
    // The head only waits in `pending_`; the output is not called until the first Write.
    pending_ += kVersionWord;
    pending_ += ' ';
    AppendNumber(pending_, head.version);
    pending_ += '\n';
    pending_ += kSeed;
    pending_ += ' ';
    AppendNumber(pending_, head.seed);
    pending_ += '\n';
    // A match of the greatest length gets no line of its own, nor does one in a version before
    // kLoopVersion.
    if (head.version >= kLoopVersion && head.matchSeconds != kMatchSecondsMax) {
        pending_ += kMatchSeconds;
        pending_ += ' ';
        AppendNumber(pending_, head.matchSeconds);
        pending_ += '\n';
    }
    runs_.reserve(kRunsPerLine);
}

void MatchRecorder::NoteClock(uint32_t ms) {
    if (finished_ || failed_) return;
    const int64_t pass = pass_();
    // Only equal neighbours merge: 100, 100, 116 in one pass makes two runs, 100 twice and 116
    // once, while 100, 116, 100 makes three. A full line still takes repeats of its last value; a
    // new value or another pass flushes it first.
    if (!runs_.empty() &&
        (pass != runsPass_ || (runs_.back().ms != ms && runs_.size() == kRunsPerLine)))
        FlushClock();
    runsPass_ = pass;
    if (!runs_.empty() && runs_.back().ms == ms)
        ++runs_.back().count;
    else
        runs_.push_back({ms, 1});
}

void MatchRecorder::NoteEvent(const Notification& event) {
    using T = Notification::Type;
    if (version_ >= kCommandsVersion && event.type != T::Paint && event.type != T::Unload) return;
    NoteLine(FormatEvent(event));
}

void MatchRecorder::NoteLine(std::string_view words) {
    if (finished_ || failed_) return;
    // The waiting readings came before these words, so their line must come first.
    FlushClock();
    BeginLine(pass_());
    AppendWord(line_, words);
    EndLine();
}

void MatchRecorder::GiveCommands(Side side, std::span<const Command> commands) {
    // An empty batch leaves no line.
    if (commands.empty()) return;
    NoteLine(std::string(SideWord(side)) + ' ' + CommandsText(commands));
}

void MatchRecorder::AskLoop(input::LoopRequest request) {
    for (const LoopWord& w : kLoopWords)
        if (w.request == request) NoteLine(w.word);
}

void MatchRecorder::LookAt(int16_t x, int16_t y) {
    NoteLine(std::string(kCamera) + ' ' + std::to_string(x) + ' ' + std::to_string(y));
}

void MatchRecorder::ShowHelp(bool shown) {
    NoteLine(std::string(kHelp) + ' ' + std::string(shown ? kHelpOn : kHelpOff));
}

void MatchRecorder::NotePump() {
    if (finished_ || failed_) return;
    const int64_t pass = pass_();
    // Several pumps can fall in one pass, which gets one digest. The starting value of -1 also
    // keeps the title from getting one before the match.
    if (!DigestDue(pass) || pass == lastDigestPass_) return;
    lastDigestPass_ = pass;
    FlushClock();
    BeginLine(pass);
    AppendWord(line_, kDigest);
    AppendWord(line_, FormatDigest(digest_()));
    EndLine();
    Write();  // a match cut short by a crash keeps everything up to here
}

bool MatchRecorder::Finish(Ending how) {
    // A second call adds no other ending; it repeats whether the recording was written.
    if (finished_ || failed_) return !failed_;
    const EndingWord& ending = WordOf(how);
    FlushClock();
    BeginLine(pass_());
    if (ending.replayable) {
        AppendWord(line_, kEnd);
        AppendWord(line_, FormatDigest(digest_()));
    } else {
        AppendWord(line_, kStop);
    }
    if (!ending.word.empty()) AppendWord(line_, ending.word);
    EndLine();
    // Set before Write, which words its failure report by it.
    finished_ = true;
    Write();
    return !failed_;
}

void MatchRecorder::Write() {
    if (pending_.empty() || failed_) return;
    const std::optional<std::string> reason = output_(pending_);
    // Cleared whether or not the output took the lines: a failed batch is not tried again.
    pending_.clear();
    if (!reason) return;
    failed_ = true;
    // The output holds whole lines up to the failure; one more says why the rest is missing,
    // if there is room for it now.
    const int64_t pass = pass_();
    // This line goes straight to the output, since Write turns everything away once `failed_` is
    // set.
    BeginLine(pass);
    AppendWord(line_, kStop);
    AppendWord(line_, WordOf(Ending::WriteFailed).word);
    line_ += '\n';
    // The output returns a reason on failure, so an empty result means it took the line.
    const bool noted = !output_(line_);
    if (!report_) return;
    const std::string where =
        pass < 0 ? std::string("the title screen") : "pass " + std::to_string(pass);
    report_(*reason +
            (finished_ ? "; the recording stops before the game's end, in " + where
                       : "; the match plays on unrecorded from " + where) +
            (noted ? "" : ", and the file holds no line saying so"));
}

void MatchRecorder::FlushClock() {
    if (runs_.empty()) return;
    // The pass the readings were made in, not pass_(): the game may have moved on since, as when
    // NoteClock flushes on a change of pass.
    BeginLine(runsPass_);
    AppendWord(line_, kClock);
    for (const Run& run : runs_) {
        line_ += ' ';
        AppendNumber(line_, run.ms);
        if (run.count > 1) {
            line_ += kRepeat;
            AppendNumber(line_, run.count);
        }
    }
    EndLine();
    runs_.clear();
}

void MatchRecorder::BeginLine(int64_t pass) {
    line_.clear();
    // Before the match there is no pass number, so the title's word stands in its place.
    if (pass < 0)
        line_ = kTitle;
    else
        AppendNumber(line_, pass);
}

void MatchRecorder::EndLine() {
    line_ += '\n';
    // Lines join the buffer only when complete, so a batch never ends in the middle of one.
    pending_ += line_;
    if (pending_.size() >= kWriteEvery) Write();
}

}  // namespace salvo::recording
