// Writer of Standard MIDI Files (format 1): tracks collect timed events, the file encodes them
// with delta times and running status.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen::midi {

/// The General MIDI percussion channel (channel 10 counted from 1).
inline constexpr int kDrumChannel = 9;

class Track {
  public:
    explicit Track(std::string name);

    void Tempo(uint32_t tick, double beatsPerMinute);
    void TimeSignature(uint32_t tick, int numerator, int denominatorPowerOfTwo);
    /// `sharps` negative for flats.
    void KeySignature(uint32_t tick, int sharps, bool minor);
    void Program(uint32_t tick, int channel, int program);
    void Control(uint32_t tick, int channel, int controller, int value);
    /// A note from `tick` lasting `length` ticks. Two notes of one pitch on one channel may
    /// touch but not overlap (Encode checks), so every note-on meets its own note-off.
    void Note(uint32_t tick, uint32_t length, int channel, int pitch, int velocity);
    /// The track lasts at least until `tick`, even if its last event comes earlier.
    void EndNoSoonerThan(uint32_t tick);

    /// The MTrk chunk, ending with the end-of-track event.
    std::vector<uint8_t> Encode() const;

  private:
    enum class Order { kNoteOff, kSetup, kNoteOn };  ///< at one tick: end notes, set up, start
    struct Event {
        uint32_t tick;
        Order order;
        std::vector<uint8_t> bytes;
    };
    void Add(uint32_t tick, Order order, std::vector<uint8_t> bytes);
    void Meta(uint32_t tick, uint8_t type, std::vector<uint8_t> data);

    std::vector<Event> events_;
    uint32_t end_ = 0;
};

/// Writes a format-1 file; by convention the first track holds the tempo map.
void WriteFile(const std::filesystem::path& file, const std::vector<Track>& tracks,
               int ticksPerQuarter);

}  // namespace assetgen::midi
