#include "recording/match_recorder.h"

#include <charconv>
#include <iterator>
#include <stdexcept>

#include "recording/recording_format.h"

namespace salvo::recording {

namespace {

template <class T>
void AppendNumber(std::string& text, T value) {
    char digits[32];
    const auto [end, ec] = std::to_chars(std::begin(digits), std::end(digits), value);
    text.append(digits, ec == std::errc() ? end : digits);
}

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
    AppendNumber(text, e.x);  // shortest form that reads back exactly
    text += ' ';
    AppendNumber(text, e.y);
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
    for (size_t i = 16; i-- > 0; digest >>= 4) text[i] = kHex[digest & 0xF];
    return text;
}

MatchRecorder::MatchRecorder(std::ostream& out, uint32_t seed, std::function<int64_t()> pass,
                             std::function<uint64_t()> digest, int version, int matchSeconds)
    : out_(out), pass_(std::move(pass)), digest_(std::move(digest)) {
    out_ << kVersionWord << ' ' << version << '\n' << kSeed << ' ' << seed << '\n';
    if (version >= kLoopVersion && matchSeconds != kMatchSecondsMax)
        out_ << kMatchSeconds << ' ' << matchSeconds << '\n';
    runs_.reserve(kRunsPerLine);
}

void MatchRecorder::NoteClock(uint32_t ms) {
    const int64_t pass = pass_();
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
    FlushClock();
    BeginLine(pass_());
    AppendWord(line_, FormatEvent(event));
    EndLine();
}

void MatchRecorder::NotePump() {
    const int64_t pass = pass_();
    if (!DigestDue(pass) || pass == lastDigestPass_) return;
    lastDigestPass_ = pass;
    FlushClock();
    BeginLine(pass);
    AppendWord(line_, kDigest);
    AppendWord(line_, FormatDigest(digest_()));
    EndLine();
    out_.flush();  // a match cut short by a crash keeps everything up to here
}

bool MatchRecorder::Finish() {
    FlushClock();
    BeginLine(pass_());
    AppendWord(line_, kEnd);
    AppendWord(line_, FormatDigest(digest_()));
    EndLine();
    out_.flush();
    return static_cast<bool>(out_);
}

void MatchRecorder::FlushClock() {
    if (runs_.empty()) return;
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
    if (pass < 0)
        line_ = kTitle;
    else
        AppendNumber(line_, pass);
}

void MatchRecorder::EndLine() {
    line_ += '\n';
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
}

void RecordingEventPump::DeliverPending(WindowEvents& sink) {
    recorder_.NotePump();
    tap_.Forward(sink);
    DeliverThrough(inner_, tap_);
}

void RecordingEventPump::Tap::Notify(const Notification& notification) {
    recorder_.NoteEvent(notification);  // first: what the handler reads of the clock comes after it
    Deliver(*sink_, notification);
}

}  // namespace salvo::recording
