// Reading a recorded match (the format is described in recording_format.h).
#pragma once

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <vector>

#include "platform/events/window_events.h"

namespace salvo::recording {

/// One line of a recording after the seed.
struct RecordedItem {
    enum class Kind { Clock, Event, Digest, End };
    Kind kind = Kind::Clock;
    int64_t pass = -1;             ///< -1 for "title"
    size_t line = 0;               ///< where it stands in the file, for messages
    uint32_t ms = 0;               ///< Clock: the reading ...
    uint32_t count = 0;            ///< ... and how many times in a row the game read it
    platform::Notification event;  ///< Event
    uint64_t digest = 0;           ///< Digest, End
};

struct Recording {
    int version = 1;  ///< kPlainVersion or kLoopVersion
    uint32_t seed = 0;
    int matchSeconds = 600;  ///< how long each match lasts: ten minutes but in a test build
    std::vector<RecordedItem> items;  ///< in the order the game met them; the last is End
};

/// A damaged or cut-short recording; the message names the line.
class RecordingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Reads a whole recording and checks it: the version line, the seed, every line's words and
/// numbers, passes that never go back, clock readings that never go back, a digest at every
/// 60th pass, and the end line last.
Recording ReadRecording(std::istream& in);

}  // namespace salvo::recording
