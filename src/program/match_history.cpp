#include "program/match_history.h"

#include <array>
#include <charconv>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/user_files.h"

namespace salvo {

namespace {

constexpr std::string_view kFileName = "history.tsv";
/// The result column's words, by Outcome. Versions before draws wrote a tie between two
/// players as a defeat; they leave a draw's line out as damaged.
constexpr std::array<std::string_view, 3> kOutcomeWords = {"defeat", "victory", "draw"};
constexpr char kTab = '\t';
constexpr std::size_t kColumns = 6;
/// A sound line is about 50 bytes; a much longer one is damaged, and is not kept in memory.
constexpr std::size_t kMaxLine = 256;
/// ReadHistory's pieces of a stream.
constexpr std::size_t kStreamPiece = 64 * 1024;
/// The shape of a date: d a digit, s a sign of the zone, anything else itself.
constexpr std::string_view kDateShape = "dddd-dd-ddTdd:dd:ddsdddd";
constexpr const char* kDateFormat = "%Y-%m-%dT%H:%M:%S%z";

bool IsDate(std::string_view text) {
    if (text.size() != kDateShape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char shape = kDateShape[i];
        const bool fits = shape == 'd'   ? c >= '0' && c <= '9'
                          : shape == 's' ? c == '+' || c == '-'
                                         : c == shape;
        if (!fits) return false;
    }
    return true;
}

std::optional<int16_t> Count(std::string_view text) {
    int16_t value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

std::string_view OutcomeWord(Outcome outcome) {
    return kOutcomeWords.at(static_cast<std::size_t>(outcome));
}

std::optional<Outcome> OutcomeOfWord(std::string_view word) {
    for (const Outcome o : {Outcome::Defeat, Outcome::Victory, Outcome::Draw})
        if (word == OutcomeWord(o)) return o;
    return std::nullopt;
}

/// Whether the scores give the outcome: more points win; a tie is a draw between two players
/// and a defeat against the computer (the history does not say which it was).
bool ScoresGive(Outcome outcome, int16_t score, int16_t enemy) {
    switch (outcome) {
        case Outcome::Victory:
            return score > enemy;
        case Outcome::Draw:
            return score == enemy;
        case Outcome::Defeat:
            return score <= enemy;
    }
    return false;
}

std::string Plural(int64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

/// The result on a line, and its date in `date`; none when the line is not sound.
std::optional<MatchResult> ParseResult(std::string_view line, std::string_view& date) {
    std::array<std::string_view, kColumns> columns{};
    std::size_t count = 0;
    for (;;) {
        const std::size_t tab = line.find(kTab);
        if (count == kColumns) return std::nullopt;  // one column too many
        columns.at(count++) = line.substr(0, tab);
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    if (count != kColumns || !IsDate(columns[0])) return std::nullopt;
    const std::optional<Outcome> outcome = OutcomeOfWord(columns[1]);
    if (!outcome) return std::nullopt;
    const std::optional<int16_t> score = Count(columns[2]), enemy = Count(columns[3]),
                                 kills = Count(columns[4]), losses = Count(columns[5]);
    if (!score || !enemy || !kills || !losses) return std::nullopt;
    if (!ScoresGive(*outcome, *score, *enemy)) return std::nullopt;
    date = columns[0];
    return MatchResult{*outcome, *score, *enemy, *kills, *losses};
}

}  // namespace

std::string FormatHistoryLine(const HistoryEntry& e) {
    const MatchResult& r = e.result;
    std::string line = e.date;
    for (const std::string& column :
         {std::string(OutcomeWord(r.outcome)), std::to_string(r.score),
          std::to_string(r.enemyScore), std::to_string(r.kills), std::to_string(r.losses)})
        line.append(1, kTab).append(column);
    return line;
}

std::optional<HistoryEntry> ParseHistoryLine(std::string_view line) {
    std::string_view date;
    const std::optional<MatchResult> result = ParseResult(line, date);
    if (!result) return std::nullopt;
    return HistoryEntry{std::string(date), *result};
}

std::string RecordLine(const PlayerRecord& r) {
    if (r.matches == 0) return "";
    return "Record: " + Plural(r.matches, "match", "matches") + ", " +
           Plural(r.victories, "victory", "victories") + ", best score " +
           std::to_string(r.bestScore);
}

void HistoryReader::Take(std::string_view piece) {
    for (;;) {
        const std::size_t end = piece.find('\n');
        const std::string_view part = piece.substr(0, end);
        if (end == std::string_view::npos) {
            Keep(part);
            return;
        }
        if (cut_.empty() && !tooLong_) {
            Line(part, false);  // the common case: the whole line lies in this piece
        } else {
            Keep(part);
            Line(cut_, tooLong_);
            cut_.clear();
            tooLong_ = false;
        }
        piece.remove_prefix(end + 1);
    }
}

void HistoryReader::Keep(std::string_view part) {
    if (tooLong_) return;
    if (cut_.size() + part.size() > kMaxLine) {
        tooLong_ = true;
        cut_.clear();
    } else {
        cut_.append(part);
    }
}

void HistoryReader::Line(std::string_view line, bool tooLong) {
    ++lineNumber_;
    if (lineNumber_ == 1 && line == kHistoryHeader) return;
    if (line.empty() && !tooLong) return;  // a blank line
    std::string_view date;
    const std::optional<MatchResult> result = tooLong ? std::nullopt : ParseResult(line, date);
    if (result) {
        ++read_.record.matches;
        read_.record.victories += result->outcome == Outcome::Victory;  // a draw is none
        if (result->score > read_.record.bestScore) read_.record.bestScore = result->score;
    } else if (read_.damagedLines++ == 0) {
        read_.firstDamagedLine = lineNumber_;
    }
}

HistoryRead HistoryReader::Finish() {
    if (!cut_.empty() || tooLong_) Line(cut_, tooLong_);  // a last line without its line end
    cut_.clear();
    tooLong_ = false;
    return read_;
}

HistoryRead ReadHistory(std::istream& in) {
    HistoryReader reader;
    std::vector<char> piece(kStreamPiece);
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        reader.Take(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount())));
    }
    return reader.Finish();
}

// ---- The file ---------------------------------------------------------------------------

MatchHistory::MatchHistory(std::optional<std::filesystem::path> file, Report report)
    : file_(std::move(file)), report_(std::move(report)) {}

MatchHistory MatchHistory::ForUser(Report report) {
    return MatchHistory(platform::SalvoUserFile(platform::UserFolderKind::Data, kFileName),
                        std::move(report));
}

void MatchHistory::Append(const HistoryEntry& entry) {
    try {
        if (!file_)
            throw platform::UserFileError(
                "cannot keep the match history: no home folder (HOME or XDG_DATA_HOME)");
        platform::AppendLine(*file_, FormatHistoryLine(entry), kHistoryHeader);
    } catch (const platform::UserFileError& e) {
        if (!appendFailed_) report_(std::string(e.what()) + "; the match is not in the history");
        appendFailed_ = true;
    }
}

PlayerRecord MatchHistory::Record() {
    if (!file_) return {};
    HistoryReader reader;
    try {
        if (!platform::ReadAppendedFile(*file_,
                                        [&reader](std::string_view piece) { reader.Take(piece); }))
            return {};
    } catch (const platform::UserFileError& e) {
        if (!readFailed_) report_(std::string(e.what()) + "; the record is not shown");
        readFailed_ = true;
        return {};
    }
    const HistoryRead read = reader.Finish();
    if (read.damagedLines > 0 && !readFailed_) {
        report_("the match history " + file_->string() + " is damaged (" +
                Plural(read.damagedLines, "line", "lines") + " left out, the first is line " +
                std::to_string(read.firstDamagedLine) + "); the record counts the rest");
        readFailed_ = true;
    }
    return read.record;
}

std::string LocalTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm when{};
    // Without the local zone the time is written in UTC, which the zone column says.
    if (!localtime_r(&now, &when) && !gmtime_r(&now, &when)) when = std::tm{};
    std::array<char, 32> text{};
    if (std::strftime(text.data(), text.size(), kDateFormat, &when) == 0) return "";
    return text.data();
}

}  // namespace salvo
