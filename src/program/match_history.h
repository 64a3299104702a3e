// The player's match history: one line for every finished match in
// $XDG_DATA_HOME/salvo/history.tsv (tab-separated, with a header line), and the record the title
// screen shows from it. A damaged history is read as far as its lines are sound and never
// stops the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "shell/match_result.h"

namespace salvo {

/// One line of the history.
struct HistoryEntry {
    std::string date;  ///< local time, as "2025-03-01T20:15:07+0100"
    MatchResult result;
    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

/// The first line of the file, naming the columns.
inline constexpr std::string_view kHistoryHeader =
    "date\tresult\tscore\tenemy score\tkills\tlosses";

/// The line of an entry, without its line end.
std::string FormatHistoryLine(const HistoryEntry& entry);
/// The entry on a line (its line end taken off); none when the line is not one FormatHistoryLine
/// could have written: a column missing or too many, a number out of range, a victory that
/// did not score more than the enemy, a draw of unequal scores, a defeat that scored more.
std::optional<HistoryEntry> ParseHistoryLine(std::string_view line);

/// What the title screen shows of the history.
struct PlayerRecord {
    int64_t matches = 0;
    int64_t victories = 0;
    int16_t bestScore = 0;
    friend bool operator==(const PlayerRecord&, const PlayerRecord&) = default;
};

/// "Record: 12 matches, 5 victories, best score 1240"; empty before the first match.
std::string RecordLine(const PlayerRecord& record);

/// The record of every sound line of a history; the header is skipped where it stands first.
struct HistoryRead {
    PlayerRecord record;
    int64_t damagedLines = 0;
    int64_t firstDamagedLine = 0;  ///< its number, from 1; 0 when none is damaged
};

/// Reads a history in one pass, a piece at a time as the file gives them, keeping no more of
/// it than a piece and one line: a history of any length is read in little memory.
class HistoryReader {
  public:
    /// The next bytes of the file; a line may start in one piece and end in another.
    void Take(std::string_view piece);
    /// What the file held, once every piece is taken.
    HistoryRead Finish();

  private:
    void Line(std::string_view line, bool tooLong);
    /// Keeps `part` of a line the piece cut, as long as the line may still be sound.
    void Keep(std::string_view part);

    HistoryRead read_;
    int64_t lineNumber_ = 0;
    std::string cut_;       ///< the start of a line a piece ended in
    bool tooLong_ = false;  ///< that line is longer than any sound line: only its end is awaited
};
HistoryRead ReadHistory(std::istream& in);

/// The history file of one run. Messages go to `report`, one line each, without "salvo: ".
class MatchHistory {
  public:
    using Report = std::function<void(const std::string&)>;

    /// `file` is none when the user has no home folder: nothing is read or kept.
    MatchHistory(std::optional<std::filesystem::path> file, Report report);
    /// The file in the user's data folder, as the environment names it.
    static MatchHistory ForUser(Report report);

    /// Adds the line of a finished match. A failure is reported once a run; the game goes on.
    void Append(const HistoryEntry& entry);
    /// The record of the file as it is now; nothing when it cannot be read. Damage is reported
    /// once a run.
    PlayerRecord Record();

    const std::optional<std::filesystem::path>& File() const { return file_; }

  private:
    std::optional<std::filesystem::path> file_;
    Report report_;
    bool appendFailed_ = false;
    bool readFailed_ = false;
};

/// The local time now, as the history writes it.
std::string LocalTimeStamp();

}  // namespace salvo
