// The generated song, read back with a small Standard MIDI File reader of our own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Parses the song into tracks of events stamped with absolute ticks, then checks its structure,
// length, notes and ending. ReadSmf splits the file into chunks and hands the body of each track
// chunk to ParseTrack; both read through ByteReader. Malformed data throws, which the test turns
// into a failure at its first step. Seconds turns ticks into time using the tempo events of all
// tracks.
struct MidiEvent {
    uint32_t tick = 0;
    uint8_t status = 0;  ///< 0xFF for meta events
    uint8_t data1 = 0, data2 = 0;
    uint8_t metaType = 0;
    std::vector<uint8_t> meta;
};

struct Smf {
    int format = 0;
    int ticksPerQuarter = 0;
    std::vector<std::vector<MidiEvent>> tracks;
};

// Reads forward through a byte vector that it only refers to, so the vector must outlive the
// reader. Single-byte reads past the end throw std::out_of_range through at().
class ByteReader {
  public:
    explicit ByteReader(const std::vector<uint8_t>& b) : b_(b) {}
    size_t Pos() const { return pos_; }
    uint8_t Peek() const { return b_.at(pos_); }
    uint8_t U8() { return b_.at(pos_++); }
    uint32_t BigEndian(int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | U8();
        return v;
    }
    // Each byte gives seven bits, highest group first, and a set top bit says that another byte
    // follows: 0x81 0x48 gives 1 * 128 + 72 = 200.
    uint32_t VarLen() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t c = U8();
            v = v << 7 | (c & 0x7F);
            if (!(c & 0x80)) return v;
        }
        throw std::runtime_error("variable-length number longer than 4 bytes");
    }
    std::string Tag() {
        std::string s;
        for (int i = 0; i < 4; ++i) s += static_cast<char>(U8());
        return s;
    }
    std::vector<uint8_t> Bytes(size_t n) {
        // Comparing with the bytes left, not with pos_ + n, keeps a huge length from wrapping
        // around.
        if (n > b_.size() - pos_) throw std::runtime_error("chunk runs past the end of the file");
        std::vector<uint8_t> out(b_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                 b_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += n;
        return out;
    }
    void Skip(size_t n) { Bytes(n); }

  private:
    const std::vector<uint8_t>& b_;
    size_t pos_ = 0;
};

std::vector<MidiEvent> ParseTrack(const std::vector<uint8_t>& body) {
    ByteReader r(body);
    std::vector<MidiEvent> events;
    uint32_t tick = 0;
    uint8_t running = 0;
    while (r.Pos() < body.size()) {
        MidiEvent e;
        tick += r.VarLen();
        e.tick = tick;
        // Only peeks: a byte below 0x80 is already the first data byte and must stay unread for
        // the U8() that fills data1.
        if (r.Peek() >= 0x80) {
            e.status = r.U8();
        } else if (running != 0) {
            e.status = running;  // running status: the status byte is left out
        } else {
            throw std::runtime_error("data byte without a status");
        }
        if (e.status == 0xFF) {
            e.metaType = r.U8();
            e.meta = r.Bytes(r.VarLen());
            // Meta and system exclusive events end running status, so the next event has to bring
            // its own status byte.
            running = 0;
        } else if (e.status == 0xF0 || e.status == 0xF7) {
            r.Skip(r.VarLen());
            running = 0;
        } else {
            running = e.status;
            e.data1 = r.U8();
            const uint8_t kind = e.status & 0xF0;
            // Program change (0xC0) and channel pressure (0xD0) carry one data byte; reading a
            // second would shift every later event.
            if (kind != 0xC0 && kind != 0xD0) e.data2 = r.U8();
            if ((e.data1 | e.data2) & 0x80) throw std::runtime_error("data byte above 127");
        }
        events.push_back(e);
        // The end-of-track event must be present and must use up the last byte of the chunk.
        if (e.status == 0xFF && e.metaType == 0x2F) {
            if (r.Pos() != body.size()) throw std::runtime_error("events after end of track");
            return events;
        }
    }
    throw std::runtime_error("track without end-of-track event");
}

Smf ReadSmf(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    ByteReader r(bytes);
    if (r.Tag() != "MThd") throw std::runtime_error("no MThd header");
    const uint32_t headerLength = r.BigEndian(4);
    if (headerLength < 6) throw std::runtime_error("short header");
    Smf smf;
    smf.format = static_cast<int>(r.BigEndian(2));
    const uint32_t trackCount = r.BigEndian(2);
    smf.ticksPerQuarter = static_cast<int>(r.BigEndian(2));
    // A set top bit marks a division in time-code frames, which Seconds cannot convert.
    if (smf.ticksPerQuarter == 0 || smf.ticksPerQuarter & 0x8000)
        throw std::runtime_error("not a ticks-per-quarter division");
    // The three fields read above take 6 bytes; a longer header is skipped up to the first chunk.
    r.Skip(headerLength - 6);
    while (r.Pos() < bytes.size()) {
        const std::string tag = r.Tag();
        const std::vector<uint8_t> body = r.Bytes(r.BigEndian(4));
        if (tag == "MTrk") smf.tracks.push_back(ParseTrack(body));  // other chunks are skipped
    }
    if (smf.tracks.size() != trackCount) throw std::runtime_error("track count mismatch");
    return smf;
}

/// Seconds from the start to `endTick`, following every tempo change of the file.
double Seconds(const Smf& smf, uint32_t endTick) {
    // The default of 120 quarters per minute holds until the first tempo event; one at tick 0
    // replaces it.
    std::map<uint32_t, uint32_t> tempo = {{0, 500000}};  // microseconds per quarter
    for (const auto& track : smf.tracks)
        for (const MidiEvent& e : track)
            if (e.status == 0xFF && e.metaType == 0x51 && e.meta.size() == 3)
                tempo[e.tick] = static_cast<uint32_t>(e.meta[0] << 16 | e.meta[1] << 8 | e.meta[2]);
    double seconds = 0.0;
    // Each tempo lasts until the next one or endTick, whichever comes first. With 480 ticks per
    // quarter, 960 ticks at 500000 add 2 * 0.5 = 1 second.
    for (auto it = tempo.begin(); it != tempo.end() && it->first < endTick; ++it) {
        const auto next = std::next(it);
        const uint32_t until = next == tempo.end() ? endTick : std::min(next->first, endTick);
        seconds += (until - it->first) * 1e-6 * it->second / smf.ticksPerQuarter;
    }
    return seconds;
}

TEST(MusicFileTest, IsALoopableMultiTrackGeneralMidiSong) {
    Smf smf;
    ASSERT_NO_THROW(smf = ReadSmf(std::filesystem::path(SALVO_ASSET_DIR) / "Audio" / "Music.mid"));
    EXPECT_EQ(smf.format, 1);
    EXPECT_GT(smf.tracks.size(), 1u);

    uint32_t lastTick = 0;
    std::set<int> noteChannels, programmed, volumed;
    uint32_t lastNoteOff = 0;
    std::map<int, uint32_t> soundOff;  // channel -> tick of its All Sound Off
    // The track is part of the key, so a note-off only releases a note started in its own track.
    std::map<std::tuple<size_t, int, int>, int> sounding;  // (track, channel, key) -> held
    int unmatchedOffs = 0, overlaps = 0;
    // Tracks are walked one after another, not merged by tick. A program change therefore counts
    // for a note if it comes earlier in the same track or anywhere in a previous one.
    for (size_t t = 0; t < smf.tracks.size(); ++t) {
        for (const MidiEvent& e : smf.tracks[t]) {
            lastTick = std::max(lastTick, e.tick);
            const int kind = e.status & 0xF0, channel = e.status & 0x0F;
            // Meta events have already counted towards lastTick, so the song's length reaches to
            // its latest end-of-track event.
            if (e.status >= 0xF0) continue;
            if (kind == 0xC0) programmed.insert(channel);
            if (kind == 0xB0 && e.data1 == 7) volumed.insert(channel);
            if (kind == 0xB0 && e.data1 == 120) soundOff[channel] = e.tick;
            const bool on = kind == 0x90 && e.data2 > 0;
            // A note-on with velocity 0 is a note-off by the MIDI standard.
            const bool off = kind == 0x80 || (kind == 0x90 && e.data2 == 0);
            // Other channel messages also create an entry here, but it stays unchanged and so does
            // not disturb the final check.
            int& held = sounding[{t, channel, e.data1}];
            if (on) {
                // An instrument must be chosen before the channel's first note.
                EXPECT_TRUE(channel == 9 || programmed.count(channel)) << "channel " << channel;
                noteChannels.insert(channel);
                overlaps += held > 0;
                ++held;
            } else if (off) {
                unmatchedOffs += held == 0;
                lastNoteOff = std::max(lastNoteOff, e.tick);
                // Stopping at 0 keeps a stray note-off from cancelling out the next note-on of
                // that key.
                held = std::max(0, held - 1);
            }
        }
    }
    const double seconds = Seconds(smf, lastTick);
    EXPECT_GT(seconds, 90.0);
    EXPECT_LT(seconds, 160.0);
    EXPECT_TRUE(noteChannels.count(9)) << "no drums on the percussion channel";
    EXPECT_GE(noteChannels.size(), 5u) << "drums, bass, harmony and melody";
    for (int channel : noteChannels) EXPECT_TRUE(volumed.count(channel)) << "channel " << channel;
    // Every channel falls silent a few seconds after the last note, so the synthesiser does
    // not hold the restart back for a tail nobody hears.
    for (int channel : noteChannels) {
        // Must come before the lookups below: operator[] would insert tick 0 for a missing
        // channel.
        ASSERT_TRUE(soundOff.count(channel)) << "no All Sound Off on channel " << channel;
        const double after = Seconds(smf, soundOff[channel]) - Seconds(smf, lastNoteOff);
        EXPECT_GT(after, 1.5) << "channel " << channel << ": the tail is cut short";
        EXPECT_LT(after, 4.0) << "channel " << channel;
        // The silencing event has to share the file's last tick, so nothing in any track comes
        // after it.
        EXPECT_EQ(soundOff[channel], lastTick) << "channel " << channel << ": not at the end";
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(unmatchedOffs, 0);
    // A count left above 0 is a note that would hang when the song ends.
    for (const auto& [key, held] : sounding)
        EXPECT_EQ(held, 0) << "note-on without note-off, channel " << std::get<1>(key) << " key "
                           << std::get<2>(key);
}

}  // namespace
