/*
 * Writes match recordings line by line and keeps the finished ones under a total size. The store
 * opens a file and hands out a recording that owns it; on finishing, the recording closes the file
 * and reports its size back, and the store deletes the oldest finished files while the total is
 * over the bound. Files still open are outside that total. Prepare runs once, before the first
 * Open, since it makes the folder and counts earlier files. Recordings refer to the store, which
 * must outlive them.
 */
#include "server/recordings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

namespace salvo::server {
namespace fs = std::filesystem;

MatchRecording::MatchRecording(RecordingStore& store, fs::path path, std::FILE* file)
    : store_(store), path_(std::move(path)), file_(file) {}

// A recording dropped without Finish is still closed and counted; after Finish this does nothing.
MatchRecording::~MatchRecording() {
    Finish();
}

void MatchRecording::Line(std::string_view line) {
    // Output is buffered, so a full disk may show only at a later line or in Flush. Either sets
    // failed_, which keeps the log to one message.
    if (!file_ || failed_) return;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
        std::fputc('\n', file_) == EOF) {
        failed_ = true;
        store_.log_ << "salvo-server: cannot write the recording " << path_.string() << ": "
                    << std::strerror(errno) << "; the match plays on unrecorded" << std::endl;
        return;
    }
    // One more for the newline: "versus" adds 7.
    bytes_ += line.size() + 1;
}

void MatchRecording::Flush() {
    if (file_ && !failed_ && std::fflush(file_) != 0) {
        failed_ = true;
        store_.log_ << "salvo-server: cannot write the recording " << path_.string() << ": "
                    << std::strerror(errno) << std::endl;
    }
}

void MatchRecording::Finish() {
    if (!file_) return;
    Flush();
    // Closed before the store hears of it, because the store may delete this very file if it alone
    // exceeds the bound.
    std::fclose(file_);
    file_ = nullptr;
    store_.Finished(path_, bytes_);
}

RecordingStore::RecordingStore(fs::path folder, std::string instance, uint64_t maxBytes,
                               std::ostream& log)
    : folder_(std::move(folder)), instance_(std::move(instance)), maxBytes_(maxBytes), log_(log) {}

bool RecordingStore::Prepare() {
    if (!Enabled()) return true;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec || !fs::is_directory(folder_)) {
        log_ << "salvo-server: cannot make the recordings folder " << folder_.string() << ": "
             << (ec ? ec.message() : "not a folder") << std::endl;
        return false;
    }
    // This server's recordings from earlier runs count towards the bound, oldest first.
    std::vector<std::pair<fs::file_time_type, Kept>> found;
    // The dash keeps names apart: instance "a" does not take the files of "ab".
    const std::string prefix = instance_ + "-";
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(ec) || !name.starts_with(prefix) || !name.ends_with(".rec")) {
            continue;
        }
        const auto bytes = entry.file_size(ec);
        if (ec) continue;
        found.push_back({entry.last_write_time(ec), Kept{entry.path(), bytes}});
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [when, kept] : found) {
        total_ += kept.bytes;
        finished_.push_back(std::move(kept));
    }
    // A bound lowered since the last run takes effect here, before any match.
    Trim();
    return true;
}

std::unique_ptr<MatchRecording> RecordingStore::Open(uint32_t seed, int matchSeconds) {
    if (!Enabled()) return nullptr;
    // INSTANCE-YYYYMMDD-HHMMSS-N.rec: sorted by name within a run, unique across runs of it.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    // The sequence number keeps apart matches that start within the same second.
    const fs::path path =
        folder_ / (instance_ + "-" + stamp + "-" + std::to_string(++sequence_) + ".rec");
    // "x": never over a file that is there.
    std::FILE* file = std::fopen(path.c_str(), "wx");
    if (!file) {
        log_ << "salvo-server: cannot make the recording " << path.string() << ": "
             << std::strerror(errno) << "; the match plays unrecorded" << std::endl;
        return nullptr;
    }
    auto recording = std::make_unique<MatchRecording>(*this, path, file);
    recording->Line("salvo-recording " + std::to_string(kRecordingVersion));
    recording->Line("seed " + std::to_string(seed));
    recording->Line("versus");
    recording->Line("match-seconds " + std::to_string(matchSeconds));
    // Puts the head in the file now instead of at the first digest.
    recording->Flush();
    return recording;
}

void RecordingStore::Finished(const fs::path& path, uint64_t bytes) {
    finished_.push_back(Kept{path, bytes});
    total_ += bytes;
    Trim();
}

// With a bound of 100 and files of 40, 50 and 30, the total of 120 drops to 80 by removing the
// first.
void RecordingStore::Trim() {
    while (total_ > maxBytes_ && !finished_.empty()) {
        const Kept oldest = finished_.front();
        finished_.pop_front();
        total_ -= oldest.bytes;
        std::error_code ec;
        fs::remove(oldest.path, ec);
        // The entry is already gone from the list and the total, so a file that cannot be removed
        // does not stall the loop; the next run's Prepare can count it again.
        if (ec) {
            log_ << "salvo-server: cannot remove the old recording " << oldest.path.string() << ": "
                 << ec.message() << std::endl;
        }
    }
}

}  // namespace salvo::server
