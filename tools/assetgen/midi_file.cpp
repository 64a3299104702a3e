/*
 * Collects MIDI events per track in whatever order the caller adds them and turns them into a
 * file. The public event methods check their values, build the raw bytes and store them through
 * Add with an absolute tick. Encode then sorts the events, replaces ticks by distances from the
 * previous event and drops repeated status bytes. WriteFile puts the header before the encoded
 * tracks.
 */
#include "midi_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <stdexcept>
#include <utility>

namespace assetgen::midi {
namespace {

// Data bytes must keep the top bit clear, since a set top bit marks a status byte.
uint8_t Checked7(int v, const char* what) {
    if (v < 0 || v > 127) throw std::out_of_range(std::string("MIDI ") + what + " out of range");
    return static_cast<uint8_t>(v);
}

uint8_t Status(int kind, int channel) {
    if (channel < 0 || channel > 15) throw std::out_of_range("MIDI channel out of range");
    return static_cast<uint8_t>(kind | channel);
}

// Splits the value into 7-bit groups, lowest first, then emits them highest first with the top bit
// set on every byte but the last. For example 200 gives groups 0x48 and 0x01 and is written as 81
// 48. The limit is 28 bits, so four groups suffice; zero still yields one byte.
void PutVarLen(std::vector<uint8_t>& out, uint32_t v) {
    if (v > 0x0FFFFFFF) throw std::out_of_range("MIDI delta time too large");
    uint8_t groups[4];
    int n = 0;
    do {
        groups[n++] = static_cast<uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0);
    while (n > 1) out.push_back(static_cast<uint8_t>(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

void PutBigEndian(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

constexpr uint8_t kNoteOn = 0x90, kControl = 0xB0, kProgram = 0xC0;

}  // namespace

// Added first at tick 0, the name stays the first event, because the sort in Encode is stable.
Track::Track(std::string name) {
    Meta(0, 0x03, std::vector<uint8_t>(name.begin(), name.end()));
}

void Track::Add(uint32_t tick, Order order, std::vector<uint8_t> bytes) {
    events_.push_back({tick, order, std::move(bytes)});
}

void Track::Meta(uint32_t tick, uint8_t type, std::vector<uint8_t> data) {
    std::vector<uint8_t> bytes = {0xFF, type};
    PutVarLen(bytes, static_cast<uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    Add(tick, Order::kSetup, std::move(bytes));
}

// Stored as microseconds per quarter in three bytes: 120 beats give 500000, or 07 A1 20. The lower
// bound of 4 beats gives 15000000, which still fits. The negated test also rejects NaN.
void Track::Tempo(uint32_t tick, double beatsPerMinute) {
    if (!(beatsPerMinute >= 4.0 && beatsPerMinute <= 1000.0))
        throw std::out_of_range("MIDI tempo out of range");
    const auto micros = static_cast<uint32_t>(std::lround(60'000'000.0 / beatsPerMinute));
    std::vector<uint8_t> data;
    PutBigEndian(data, micros, 3);
    Meta(tick, 0x51, std::move(data));
}

void Track::TimeSignature(uint32_t tick, int numerator, int denominatorPowerOfTwo) {
    // 24 MIDI clocks per metronome click, 8 thirty-seconds per quarter.
    Meta(tick, 0x58,
         {Checked7(numerator, "time signature"), Checked7(denominatorPowerOfTwo, "time signature"),
          24, 8});
}

// Flats are stored as a signed byte in two's complement, so -3 becomes 0xFD.
void Track::KeySignature(uint32_t tick, int sharps, bool minor) {
    if (sharps < -7 || sharps > 7) throw std::out_of_range("MIDI key signature out of range");
    Meta(tick, 0x59,
         {static_cast<uint8_t>(static_cast<int8_t>(sharps)), static_cast<uint8_t>(minor ? 1 : 0)});
}

void Track::Program(uint32_t tick, int channel, int program) {
    Add(tick, Order::kSetup, {Status(kProgram, channel), Checked7(program, "program")});
}

void Track::Control(uint32_t tick, int channel, int controller, int value) {
    Add(tick, Order::kSetup,
        {Status(kControl, channel), Checked7(controller, "controller"), Checked7(value, "value")});
}

// Velocity 0 is refused because it would read as the end of a note. The tick check keeps tick +
// length from wrapping round to an early time.
void Track::Note(uint32_t tick, uint32_t length, int channel, int pitch, int velocity) {
    if (length == 0 || velocity < 1) throw std::invalid_argument("MIDI note without length");
    if (tick > UINT32_MAX - length) throw std::out_of_range("MIDI note ends too late");
    const uint8_t status = Status(kNoteOn, channel), key = Checked7(pitch, "pitch");
    Add(tick, Order::kNoteOn, {status, key, Checked7(velocity, "velocity")});
    // A note-on of velocity 0 ends the note; it keeps the running status of the note-ons.
    Add(tick + length, Order::kNoteOff, {status, key, 0});
}

void Track::EndNoSoonerThan(uint32_t tick) {
    end_ = std::max(end_, tick);
}

// Sorts a copy, so the track stays unchanged and can be encoded again. At equal ticks the order of
// the enum decides, which lets a note end before the next one of the same pitch starts.
std::vector<uint8_t> Track::Encode() const {
    std::vector<Event> events = events_;
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });

    std::vector<uint8_t> body;
    std::map<std::pair<uint8_t, uint8_t>, bool> sounding;  // (status, key) -> note held
    uint32_t now = 0;
    uint8_t running = 0;
    for (const Event& e : events) {
        const uint8_t status = e.bytes.at(0);
        if ((status & 0xF0) == kNoteOn) {
            // A new entry starts as not held. With one pitch held from 0 to 480, a second start at
            // 240 finds it already held and throws.
            bool& held = sounding[{status, e.bytes.at(1)}];
            const bool on = e.bytes.at(2) != 0;
            if (held == on) throw std::logic_error("MIDI notes of one pitch overlap");
            held = on;
        }
        PutVarLen(body, e.tick - now);
        now = e.tick;
        if (status == 0xFF) {
            running = 0;  // meta events cancel running status
            body.insert(body.end(), e.bytes.begin(), e.bytes.end());
        } else {
            // An event with the same status as the one before leaves that byte out: 90 3C 64
            // followed by its end is written as 3C 00. Running starts at 0, which matches no
            // status, so the first event keeps its own.
            const size_t from = status == running ? 1 : 0;
            running = status;
            body.insert(body.end(), e.bytes.begin() + static_cast<std::ptrdiff_t>(from),
                        e.bytes.end());
        }
    }
    // Pads the track with silence: a last event at 480 and end_ at 960 give a delta of 480. Taking
    // the maximum keeps the subtraction from going below zero.
    PutVarLen(body, std::max(end_, now) - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});

    std::vector<uint8_t> chunk = {'M', 'T', 'r', 'k'};
    PutBigEndian(chunk, static_cast<uint32_t>(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

void WriteFile(const std::filesystem::path& file, const std::vector<Track>& tracks,
               int ticksPerQuarter) {
    // The resolution stays below 0x8000 because the top bit of that field would select another
    // time format.
    if (tracks.empty() || tracks.size() > 0xFFFF || ticksPerQuarter < 1 || ticksPerQuarter > 0x7FFF)
        throw std::invalid_argument("MIDI file: bad track count or resolution");
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    PutBigEndian(out, static_cast<uint32_t>(tracks.size()), 2);
    PutBigEndian(out, static_cast<uint32_t>(ticksPerQuarter), 2);
    for (const Track& t : tracks) {
        const std::vector<uint8_t> chunk = t.Encode();
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    // Opened only after every track is encoded, so an encoding error leaves an existing file
    // untouched. A failed open also shows in the check after the write.
    std::ofstream f(file, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!f) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace assetgen::midi
