// The record on the title screen, read from a long match history at every start: a history of
// 100 MB (about two million matches) read from the page cache. Run under /usr/bin/time -v to
// see the memory it takes: the file is read a piece at a time, never held whole.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program/match_history.h"

namespace {

using namespace salvo;
namespace fs = std::filesystem;

constexpr std::uintmax_t kHistoryBytes = 100u << 20;

/// A history of kHistoryBytes in a folder of its own, removed at the end.
class LongHistory {
  public:
    LongHistory()
        : folder_(fs::temp_directory_path() /
                  ("salvo-history-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(folder_);
        std::ofstream out(File(), std::ios::binary);
        out << kHistoryHeader << '\n';
        const std::string won =
            FormatHistoryLine({"2025-03-01T20:15:07+0100", {Outcome::Victory, 1240, 860, 14, 9}}) +
            '\n';
        const std::string lost =
            FormatHistoryLine({"2025-03-02T09:00:00-0500", {Outcome::Defeat, 300, 310, 2, 11}}) +
            '\n';
        for (std::uintmax_t written = 0; written < kHistoryBytes;
             written += won.size() + lost.size())
            out << won << lost;
    }
    ~LongHistory() { fs::remove_all(folder_); }
    LongHistory(const LongHistory&) = delete;
    LongHistory& operator=(const LongHistory&) = delete;
    fs::path File() const { return folder_ / "history.tsv"; }

  private:
    fs::path folder_;
};

void BM_HistoryRecord(benchmark::State& state) {
    const LongHistory history;
    MatchHistory file(history.File(),
                      [&state](const std::string& line) { state.SkipWithError(line.c_str()); });
    PlayerRecord record;
    for (auto _ : state) benchmark::DoNotOptimize(record = file.Record());
    state.counters["matches"] = static_cast<double>(record.matches);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(fs::file_size(history.File())));
}
BENCHMARK(BM_HistoryRecord)->Unit(benchmark::kMillisecond);

}  // namespace
