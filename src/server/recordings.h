// The server's recordings: one file a match, in a folder the operator names, kept under a total
// size (the oldest finished ones go first). The format is in docs/protocol.md ("The server's
// recording"):
//
//   salvo-recording 3
//   seed 2718281828
//   versus
//   match-seconds 600
//   12 blue order 0,1 800 640
//   12 red pause
//   60 digest 0123456789abcdef
//   36060 end 0123456789abcdef          or: 1830 stop forfeit-red
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace salvo::server {

inline constexpr int kRecordingVersion = 3;

class RecordingStore;

/// One match's recording. Lines go out whole; the file is flushed at every digest and at the
/// end, so a server killed outright loses at most a second. A write that fails is said once
/// in the log and the match plays on unrecorded.
class MatchRecording {
  public:
    MatchRecording(RecordingStore& store, std::filesystem::path path, std::FILE* file);
    ~MatchRecording();
    MatchRecording(const MatchRecording&) = delete;
    MatchRecording& operator=(const MatchRecording&) = delete;

    void Line(std::string_view line);
    void Flush();
    /// The last line has been written: the file is closed and counted in the store's total.
    void Finish();

  private:
    RecordingStore& store_;
    std::filesystem::path path_;
    std::FILE* file_;
    uint64_t bytes_ = 0;
    bool failed_ = false;
};

/// The folder of recordings. Without a folder, matches are not recorded.
class RecordingStore {
  public:
    /// `folder` empty: no recordings. `instance` names this server's files, so that servers
    /// sharing a folder each remove only their own. `maxBytes`: the folder's bound.
    RecordingStore(std::filesystem::path folder, std::string instance, uint64_t maxBytes,
                   std::ostream& log);
    bool Enabled() const { return !folder_.empty(); }
    /// The folder is there (made if need be) and writable; false with a line in the log.
    bool Prepare();
    /// A new recording with its head written, or null without a folder or when the file
    /// cannot be made (said in the log).
    std::unique_ptr<MatchRecording> Open(uint32_t seed, int matchSeconds);
    uint64_t TotalBytes() const { return total_; }

  private:
    friend class MatchRecording;
    void Finished(const std::filesystem::path& path, uint64_t bytes);
    void Trim();

    std::filesystem::path folder_;
    std::string instance_;
    uint64_t maxBytes_;
    std::ostream& log_;
    struct Kept {
        std::filesystem::path path;
        uint64_t bytes;
    };
    std::deque<Kept> finished_;  ///< oldest first
    uint64_t total_ = 0;         ///< of the finished recordings
    uint64_t sequence_ = 0;
};

}  // namespace salvo::server
