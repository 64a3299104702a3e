#include "recording/network_recording.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "match/command_text.h"
#include "net/protocol.h"

namespace salvo::recording {

namespace {
/// Lines go to the file at every digest, about once a second of play, as the server's do; and
/// once this many bytes wait, which only a flood of commands between two digests makes.
constexpr size_t kWriteEvery = 8192;
}  // namespace

NetworkRecorder::NetworkRecorder(std::function<std::optional<std::string>(std::string_view)> append,
                                 uint32_t seed, int matchSeconds, Side local)
    : append_(std::move(append)) {
    pending_ = std::string(kVersionWord) + ' ' + std::to_string(kCommandsVersion) + '\n';
    pending_ += std::string(kSeed) + ' ' + std::to_string(seed) + '\n';
    pending_ += std::string(kVersus) + ' ' + std::string(SideWord(local)) + '\n';
    pending_ += std::string(kMatchSeconds) + ' ' + std::to_string(matchSeconds) + '\n';
    Write();
}

void NetworkRecorder::Line(int64_t pass, std::string_view word, std::string_view rest) {
    lastPass_ = std::max(lastPass_, pass);
    pending_ += std::to_string(pass);
    pending_ += ' ';
    pending_ += word;
    pending_ += ' ';
    pending_ += rest;
    pending_ += '\n';
}

void NetworkRecorder::Pass(int64_t pass, std::string_view blue, std::string_view red,
                           uint64_t digest) {
    if (finished_ || failure_) return;
    if (!blue.empty()) Line(pass, SideWord(Side::Player), blue);
    if (!red.empty()) Line(pass, SideWord(Side::Enemy), red);
    if (net::IsDigestPass(pass)) {
        Line(pass, kDigest, net::DigestHex(digest));
        Write();  // a game killed outright keeps everything up to here
    } else if (pending_.size() >= kWriteEvery) {
        Write();
    }
}

void NetworkRecorder::End(int64_t pass, uint64_t digest) {
    if (finished_ || failure_) return;
    Line(pass, kEnd, net::DigestHex(digest));
    finished_ = true;
    Write();
}

void NetworkRecorder::Stop(int64_t pass, std::string_view why) {
    const auto known = std::find_if(kEndings.begin(), kEndings.end(), [why](const EndingWord& e) {
        return !e.replayable && e.where != EndsWhere::Game && e.word == why;
    });
    if (known == kEndings.end())
        throw std::invalid_argument("a network match's recording cannot stop for \"" +
                                    std::string(why) + "\"");
    if (finished_ || failure_) return;
    // Where the match was: after the last pass written, never before it.
    Line(std::max(pass, lastPass_), kStop, why);
    finished_ = true;
    Write();
}

void NetworkRecorder::Write() {
    if (pending_.empty() || failure_) return;
    failure_ = append_(pending_);
    pending_.clear();
    if (!failure_) return;
    // The file holds whole lines up to the failure; one more says why the rest is missing,
    // if there is room for it now.
    Line(lastPass_, kStop, WordOf(Ending::WriteFailed).word);
    (void)append_(pending_);
    pending_.clear();
}

}  // namespace salvo::recording
