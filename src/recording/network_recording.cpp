#include "recording/network_recording.h"

#include <utility>

#include "net/protocol.h"

namespace salvo::recording {

NetworkRecorder::NetworkRecorder(std::function<std::optional<std::string>(std::string_view)> append,
                                 uint32_t seed, int matchSeconds, Side local)
    : append_(std::move(append)) {
    Write("salvo-recording 3\nseed " + std::to_string(seed) + "\n" + std::string(kVersus) +
          (local == Side::Player ? " blue" : " red") + "\nmatch-seconds " +
          std::to_string(matchSeconds) + "\n");
}

void NetworkRecorder::Pass(int64_t pass, std::string_view blue, std::string_view red,
                           uint64_t digest) {
    std::string lines;
    const std::string p = std::to_string(pass);
    if (!blue.empty()) lines += p + " blue " + std::string(blue) + "\n";
    if (!red.empty()) lines += p + " red " + std::string(red) + "\n";
    if (net::IsDigestPass(pass)) lines += p + " digest " + net::DigestHex(digest) + "\n";
    if (!lines.empty()) Write(lines);
}

void NetworkRecorder::End(int64_t pass, uint64_t digest) {
    Write(std::to_string(pass) + " end " + net::DigestHex(digest) + "\n");
    finished_ = true;
}

void NetworkRecorder::Stop(int64_t pass, std::string_view why) {
    Write(std::to_string(pass) + " stop " + std::string(why) + "\n");
    finished_ = true;
}

void NetworkRecorder::Write(const std::string& lines) {
    if (failure_ || finished_) return;
    failure_ = append_(lines);
}

}  // namespace salvo::recording
