// Playing a network match's recording again: the window steps the recorded passes as both
// games stepped them, through the same lockstep as a match with another game, and the match's
// digest after every 60th pass and at its end is compared with the recording's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "net/pass_clock.h"
#include "recording/recording_reader.h"
#include "replay/replay.h"
#include "shell/lockstep_source.h"

namespace salvo::headless {

/// The recording's passes, one after another, each once it is due (the gate of a replay in the
/// window keeps the recording's pace). Nobody plays: what the window gives, it drops.
class RecordedPasses final : public LockstepSource {
  public:
    /// `digest` sums up the match; `clock` is the match's, set to each pass handed over.
    /// `stopAfter`: for a recording without an end line, the last pass to step. `gate` (may be
    /// empty) sees each pass's clock reading first; false: the viewer stops the replay.
    RecordedPasses(recording::RecordingReader& reader, net::PassClock& clock,
                   std::function<uint64_t()> digest, std::optional<int64_t> stopAfter,
                   ReadingGate gate);

    std::optional<LockstepPass> NextPass() override;
    std::string Waiting() const override { return {}; }
    bool Behind() const override { return false; }  // every recorded pass is shown
    bool Give(const Command&) override { return false; }
    void Stepped(int64_t pass) override;
    void Ended(int64_t pass) override;
    void Again() override {}
    void Leave() override {}

    /// No pass comes any more: the match ended as recorded, the replay stopped or went
    /// another way.
    bool Over() const { return difference_ || ended_ || stopped_ || viewerStopped_; }
    /// Notes a difference the replay found outside the passes.
    void Differ(int64_t pass, std::string what);
    const std::optional<ReplayDifference>& Difference() const { return difference_; }
    size_t DigestsMatched() const { return digestsMatched_; }
    /// The last pass handed over; -1 before the first.
    int64_t LastPass() const { return next_ - 1; }
    bool Stopped() const { return stopped_; }
    bool ViewerStopped() const { return viewerStopped_; }

  private:
    /// What the recording holds next where the game did `action` in `pass`.
    void DifferFromNext(int64_t pass, const std::string& action);

    recording::RecordingReader& reader_;
    net::PassClock& clock_;
    std::function<uint64_t()> digest_;
    std::optional<int64_t> stopAfter_;
    ReadingGate gate_;
    int64_t next_ = 0;
    size_t digestsMatched_ = 0;
    bool ended_ = false;
    bool stopped_ = false;
    bool viewerStopped_ = false;
    std::optional<ReplayDifference> difference_;
};

/// Where the replay of a network match's recording summed up in `summary` stops, if before its
/// end: at its stop line's pass, or at its last digest when it breaks off; `maxPasses`, if any,
/// brings that forward to the last digest it allows.
std::optional<int64_t> NetworkStopPass(const recording::RecordingSummary& summary,
                                       std::optional<int64_t> maxPasses);

/// Plays the network match `reader` holds, as the game that recorded it did, on `platform`,
/// up to `stopAfter` (NetworkStopPass). `prepare` (if any) sees the game before it loads,
/// `observe` (if any) once it has ended. Fills in what the replay came to.
void ReplayNetworkMatch(recording::RecordingReader& reader, const std::filesystem::path& assets,
                        const ReplayPlatform& platform, std::optional<int64_t> stopAfter,
                        const std::function<void(const Form1&)>& prepare,
                        const std::function<void(const Form1&)>& observe, ReplayOutcome& outcome);

}  // namespace salvo::headless
