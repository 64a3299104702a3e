// Reading a recorded match (the format is described in recording_format.h). Players send each
// other these files: the reader takes one line at a time, so its memory stays the same however
// large the file, and quotes what it refuses briefly, with control bytes escaped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "match/command.h"
#include "platform/events/window_events.h"
#include "recording/recording_format.h"

namespace salvo::recording {

/// One line of a recording after the seed; a clock line gives one item per run of readings.
struct RecordedItem {
    /// Commands, Loop, Camera and Help only in recordings of version 3.
    enum class Kind { Clock, Event, Digest, End, Stop, Commands, Loop, Camera, Help };
    Kind kind = Kind::Clock;
    int64_t pass = -1;              ///< -1 for "title"
    size_t line = 0;                ///< where it stands in the file, for messages
    uint32_t ms = 0;                ///< Clock: the reading ...
    uint32_t count = 0;             ///< ... and how many times in a row the game read it
    platform::Notification event;   ///< Event
    Side side = Side::Player;       ///< Commands: whose they are ...
    std::vector<Command> commands;  ///< ... applied in this order
    input::LoopRequest loop = input::LoopRequest::Start;  ///< Loop
    int16_t x = 0;  ///< Camera: the world point at the screen's corner
    int16_t y = 0;
    bool help = false;               ///< Help: shown
    uint64_t digest = 0;             ///< Digest, End
    Ending ending = Ending::Closed;  ///< End, Stop
};

/// A damaged recording; the message names the line.
class RecordingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Where a file that ends before its end or stop line breaks off.
struct CutShort {
    size_t line = 0;  ///< the first line the file does not hold whole
    std::string why;  ///< "recording line N: ..." saying so
};

/// Reads a recording item by item and checks each line as it comes: its words and numbers,
/// passes that never go back, clock readings that never go back, a digest at every 60th pass,
/// and nothing after the end or stop line. A file that breaks off (its last line unfinished or
/// no end line at all) is cut short, not damaged: everything before is still good.
class RecordingReader {
  public:
    /// Reads the version line, the seed and a test build's match length. Throws RecordingError for
    /// a file that is no recording of this version (naming a UTF-16 text or old Macintosh line ends
    /// as such).
    explicit RecordingReader(std::istream& in);

    /// False for a file cut short before its seed line.
    bool HasSeed() const { return hasSeed_; }
    uint32_t Seed() const { return seed_; }
    /// kPlainVersion, kLoopVersion or kCommandsVersion; 0 for a file cut short in its first
    /// line.
    int Version() const { return version_; }
    /// How long each recorded match lasts: ten minutes, but in a test build's recording.
    int MatchSeconds() const { return matchSeconds_; }
    /// For the recording of a network match (a "versus" line), the side whose view its replay
    /// shows; none for a game's own recording. Known once the constructor has returned.
    std::optional<Side> VersusView() const { return versus_; }

    /// The next item without taking it; nullptr when there is none: after the end or stop
    /// line, or where the file breaks off (then Cut() says where). Throws RecordingError for
    /// a damaged line.
    const RecordedItem* Peek();
    /// Takes the item Peek() returned.
    void Pop();
    /// Set once Peek() has found that the file breaks off.
    const std::optional<CutShort>& Cut() const { return cut_; }

  private:
    /// Reads and checks lines until one gives items; false at the end of the items.
    bool ReadItems();
    /// The next line without its end; false at the end of the file. `whole` tells whether it
    /// ended with LF (or CR LF) rather than with the file.
    bool NextLine(std::string& line, bool& whole);
    void ReadHead();
    /// Notes that the file breaks off at `line`; `what` says how.
    void CutAt(size_t line, const std::string& what);
    void ReadSeed(const std::vector<std::string_view>& words);
    void Line(const std::vector<std::string_view>& w);
    void Clock(const std::vector<std::string_view>& w, RecordedItem item);
    void EndOrStop(const std::vector<std::string_view>& w, RecordedItem& item);
    /// A line of version 3's own words; false when `w` holds none.
    bool Action(const std::vector<std::string_view>& w, RecordedItem& item);
    /// The "versus" line of a network match's recording.
    void Versus(const std::vector<std::string_view>& w);
    /// In a network match's recording: blue's commands of a pass before red's, one line each.
    void InPassOrder(const RecordedItem& item);
    void CheckDigests(const RecordedItem& item);
    [[noreturn]] void MissingDigest() const;
    void Add(const RecordedItem& item);

    std::istream& in_;
    size_t lineNumber_ = 0;
    std::string text_;  ///< the line being read, reused
    bool hasSeed_ = false;
    uint32_t seed_ = 0;
    int version_ = 0;
    int matchSeconds_ = kMatchSecondsMax;
    size_t matchSecondsLine_ = 0;        ///< where the match length stands; 0: nowhere
    std::optional<Side> versus_;         ///< a network match's recording, seen from this side
    int64_t commandsPass_ = -1;          ///< versus: the pass of the last commands line ...
    unsigned sidesInPass_ = 0;           ///< ... and the sides it had lines of (1 blue, 2 red)
    bool anyItem_ = false;               ///< an item has been read: no head line may follow
    std::vector<RecordedItem> pending_;  ///< the items of the last line read
    size_t taken_ = 0;                   ///< ... of which Pop() has taken this many
    int64_t lastPass_ = -1;
    int64_t nextDigest_ = 0;
    uint32_t lastReading_ = 0;
    bool ended_ = false;  ///< the end or stop line has come
    bool atEnd_ = false;  ///< the file holds nothing more
    std::optional<CutShort> cut_;
};

/// A whole recording read at once, for tests and the tools that look at one.
struct Recording {
    int version = kPlainVersion;
    uint32_t seed = 0;
    int matchSeconds = kMatchSecondsMax;  ///< how long each match lasts
    std::optional<Side> versus;           ///< a network match's, seen from this side
    std::vector<RecordedItem> items;      ///< in the order the game met them
    std::optional<CutShort> cut;          ///< set when the file breaks off before its last line
};

/// Reads the whole recording; throws RecordingError for a damaged one.
Recording ReadRecording(std::istream& in);

/// What a replay must know of a recording before it starts, read in one pass over it.
struct RecordingSummary {
    int64_t lastDigestPass = -1;  ///< the pass of the last digest line; -1: none
    /// The last line, when the file has one: "end" or "stop" with how the game ended.
    std::optional<RecordedItem> last;
    std::optional<CutShort> cut;  ///< set when the file breaks off instead
    std::optional<Side> versus;   ///< a network match's recording, seen from this side
};

/// Reads the whole recording through, keeping nothing but the summary; throws RecordingError
/// for a damaged one.
RecordingSummary SummarizeRecording(std::istream& in);

}  // namespace salvo::recording
