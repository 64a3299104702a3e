// The battle song: D minor, 4/4, 128 beats per minute, 64 bars, about two minutes.
//
//   Intro      4  horn call over held strings and timpani; no drums yet
//   Build      4  snare march, galloping cellos, bass pulse, arpeggio
//   Theme      8  the main theme on brass over the full groove
//   Theme 2    8  the theme varied on the synth lead; horns answer, brass stabs
//   Rise       8  second theme from G minor, tom groove, timpani roll out of it
//   Breakdown  8  half time; choir and strings swell over darker Eb chords; snare roll into
//   Climax     8  the theme on brass with the lead an octave up, choir, driving drums
//   Climax 2   8  the second theme on brass and lead together
//   Outro      7  the horns take the theme down low, the march returns, the tempo slows
//   Ending     1  one short D minor hit
//
// The game restarts the song when it ends: the hit's reverb tail rings for about three seconds
// and the intro opens on the same D minor, so the loop sounds like a breath between two rounds.
#include "song_battle.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace assetgen::song {
namespace {

constexpr uint32_t kQuarter = kTicksPerQuarter;
constexpr uint32_t kStep = kQuarter / 4;  // a sixteenth: every pattern below counts in these
constexpr uint32_t kStepsPerBar = 16;
constexpr uint32_t kBar = kStepsPerBar * kStep;
constexpr double kTempo = 128.0;
constexpr double kFinalTempo = 104.0;  // the last two bars slow down to this
constexpr uint32_t kRitardBars = 2;
constexpr uint32_t kSwellBars = 2;
/// From the final hit to silence, at the final tempo: 2.9 s, when the loudest tail has fallen
/// below a thousandth of full scale.
constexpr uint32_t kTailQuarters = 5;
constexpr int kAllSoundOff = 120;  ///< the controller that silences a channel at once

// ---------------------------------------------------------------------------------------------
// Instruments

enum Channel : int {
    kStrings = 0,
    kBrass,
    kLead,
    kChoir,
    kBass,
    kTimpani,
    kHorns,
    kArp,
    kCellos,
    kDrums = midi::kDrumChannel,
};

struct Instrument {
    int channel;
    int program;  ///< General MIDI program, counted from 0
    int volume;   ///< CC7
    int pan;      ///< CC10, 64 = centre; spread like an orchestra on a stage
    int reverb;   ///< CC91
    int chorus;   ///< CC93
    const char* name;
};

// Volumes balanced by rendering each track alone through FluidSynth with TimGM6mb: its string
// ensemble is far louder than its brass, hence the low strings. The melody leads, the drums sit
// back, and the loudest bars stay well under full scale so the sound effects cut through.
const Instrument kInstruments[] = {
    {kStrings, 48, 25, 44, 55, 10, "Strings"},  // String Ensemble 1
    {kBrass, 61, 83, 78, 45, 0, "Brass"},       // Brass Section
    {kLead, 81, 49, 88, 45, 20, "Synth lead"},  // Lead 2 (sawtooth)
    {kChoir, 52, 46, 56, 75, 10, "Choir"},      // Choir Aahs
    {kBass, 38, 65, 64, 10, 0, "Bass"},         // Synth Bass 1
    {kTimpani, 47, 54, 70, 60, 0, "Timpani"},   // Timpani
    {kHorns, 60, 38, 34, 55, 0, "Horns"},       // French Horn
    {kArp, 80, 51, 100, 40, 20, "Arpeggio"},    // Lead 1 (square)
    // The gallop has its own section: the string ensemble rings for three seconds after each
    // note, so sixteenths on it blur into a wash of a hundred voices that costs the synthesiser
    // more than the rest of the song together. Cellos speak short, as a gallop should.
    {kCellos, 42, 40, 52, 45, 0, "Cellos"},  // Cello
    {kDrums, 0, 58, 64, 30, 0, "Drums"},     // Standard kit
};

// ---------------------------------------------------------------------------------------------
// Notes and chords

/// Words separated by spaces; a bar line "|" is a word of its own even when it touches others.
std::vector<std::string_view> Tokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
        } else if (text[at] == '|') {
            tokens.push_back(text.substr(at++, 1));
        } else {
            const size_t end = std::min(text.find_first_of(" |", at), text.size());
            tokens.push_back(text.substr(at, end - at));
            at = end;
        }
    }
    return tokens;
}

int PitchClass(char letter) {
    switch (letter) {
        case 'C':
            return 0;
        case 'D':
            return 2;
        case 'E':
            return 4;
        case 'F':
            return 5;
        case 'G':
            return 7;
        case 'A':
            return 9;
        case 'B':
            return 11;
        default:
            throw std::invalid_argument(std::string("song: bad note letter ") + letter);
    }
}

/// "D5", "Bb4", "C#5" to a MIDI key (C4 = 60).
int ParsePitch(std::string_view s) {
    if (s.size() < 2) throw std::invalid_argument("song: bad pitch " + std::string(s));
    int pc = PitchClass(s[0]);
    size_t at = 1;
    if (s[at] == '#' || s[at] == 'b') pc += s[at++] == '#' ? 1 : -1;
    if (at + 1 != s.size() || s[at] < '0' || s[at] > '8')
        throw std::invalid_argument("song: bad pitch " + std::string(s));
    return 12 * (s[at] - '0' + 1) + pc;
}

struct Chord {
    int root;  ///< pitch class
    bool minor;
};

/// "Dm Bb F C": one chord per bar, major unless followed by "m".
std::vector<Chord> ParseChords(std::string_view text) {
    std::vector<Chord> chords;
    for (std::string_view name : Tokens(text)) {
        Chord c{PitchClass(name[0]), false};
        size_t i = 1;
        if (i < name.size() && (name[i] == '#' || name[i] == 'b'))
            c.root += name[i++] == '#' ? 1 : -1;
        if (i < name.size() && name[i] == 'm') c.minor = true, ++i;
        if (i != name.size()) throw std::invalid_argument("song: bad chord " + std::string(name));
        c.root = (c.root + 12) % 12;
        chords.push_back(c);
    }
    return chords;
}

/// The key of pitch class `pc` in the octave window [low, low + 12).
int InWindow(int pc, int low) {
    return low + ((pc - low) % 12 + 12) % 12;
}

/// Root, third and fifth, each placed in [low, low + 12): a close voicing whose inversion
/// follows the window, so consecutive chords move by small steps.
std::vector<int> Voicing(Chord c, int low) {
    std::vector<int> keys = {InWindow(c.root, low), InWindow(c.root + (c.minor ? 3 : 4), low),
                             InWindow(c.root + 7, low)};
    std::sort(keys.begin(), keys.end());
    return keys;
}

// ---------------------------------------------------------------------------------------------
// Rhythms: one bar of sixteenths per string. A mark starts a note, '-' holds the note before
// it, '.' is silence.

struct Hit {
    uint32_t step;
    uint32_t steps;
    char mark;
};

std::vector<Hit> ParseRhythm(std::string_view bar) {
    if (bar.size() != kStepsPerBar) throw std::invalid_argument("song: rhythm is not one bar");
    std::vector<Hit> hits;
    for (uint32_t i = 0; i < kStepsPerBar; ++i) {
        if (bar[i] == '.') continue;
        if (bar[i] == '-') {
            if (hits.empty() || hits.back().step + hits.back().steps != i)
                throw std::invalid_argument("song: hold without a note");
            ++hits.back().steps;
            continue;
        }
        hits.push_back({i, 1, bar[i]});
    }
    return hits;
}

// ---------------------------------------------------------------------------------------------
// Melodies: "A4/3" is A4 for three sixteenths, "r/4" a rest, "|" a bar line (checked).

struct MelodyNote {
    uint32_t step;  ///< from the start of the line
    uint32_t steps;
    int key;  ///< -1 for a rest
};

std::vector<MelodyNote> ParseLine(std::string_view text, size_t bars) {
    std::vector<MelodyNote> notes;
    uint32_t step = 0;
    for (std::string_view token : Tokens(text)) {
        if (token == "|") {
            if (step % kStepsPerBar != 0) throw std::invalid_argument("song: bar line mid-bar");
            continue;
        }
        const size_t slash = token.find('/');
        const std::string_view length = token.substr(std::min(slash + 1, token.size()));
        if (slash == std::string_view::npos || length.empty() || length.size() > 2 ||
            !std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; }))
            throw std::invalid_argument("song: bad note " + std::string(token));
        const auto steps = static_cast<uint32_t>(std::stoi(std::string(length)));
        if (steps == 0) throw std::invalid_argument("song: bad length " + std::string(token));
        const std::string_view pitch = token.substr(0, slash);
        notes.push_back({step, steps, pitch == "r" ? -1 : ParsePitch(pitch)});
        step += steps;
    }
    if (step != bars * kStepsPerBar) throw std::invalid_argument("song: line length != section");
    return notes;
}

// The call that opens the song (horns, over Dm Dm Bb C).
constexpr const char* kHornCall =
    "D4/6 A4/2 A4/8 | r/4 D5/3 C5/1 A4/8 | Bb4/6 F4/2 D4/8 | E4/4 G4/4 C5/8";

// Main theme, over Dm Bb F C | Dm Bb C A: a rising call answered twice, ending open on A.
constexpr const char* kTheme =
    "A4/3 A4/1 D5/4 E5/4 F5/4 | F5/6 E5/2 D5/4 Bb4/4 | C5/3 C5/1 F5/4 G5/4 A5/4 | G5/8 E5/4 C5/4 |"
    "A4/3 A4/1 D5/4 E5/4 F5/4 | G5/6 F5/2 D5/4 Bb4/4 | C5/4 E5/4 G5/4 E5/4 | C#5/8 A4/8";

// The theme varied: quicker pick-ups, higher peaks, ending on a held A.
constexpr const char* kThemeVaried =
    "A4/2 A4/1 A4/1 D5/4 E5/2 F5/2 A5/4 | G5/4 F5/2 E5/2 D5/4 Bb4/4 |"
    "C5/2 C5/1 C5/1 F5/4 G5/2 A5/2 C6/4 | Bb5/4 A5/4 G5/4 E5/4 |"
    "A4/2 A4/1 A4/1 D5/4 E5/2 F5/2 A5/4 | Bb5/6 A5/2 G5/4 F5/4 | E5/4 G5/4 C6/4 Bb5/4 | A5/12 r/4";

// Counter line in long notes under the varied theme.
constexpr const char* kCounter =
    "F4/8 E4/8 | D4/16 | C4/8 A4/8 | G4/16 | F4/8 A4/8 | F4/16 | G4/8 E4/8 | E4/16";

// Second theme, over Gm Bb C Dm | Gm Bb A A: broader, climbing to C6, back to an open A.
constexpr const char* kRise =
    "Bb4/8 D5/4 G5/4 | F5/8 D5/8 | E5/4 G5/4 C6/8 | A5/8 F5/4 D5/4 |"
    "Bb5/8 A5/4 G5/4 | F5/8 D5/4 F5/4 | E5/8 C#5/4 E5/4 | A5/12 r/4";

// Sparse line over the breakdown's Dm Bb Eb C | Dm Bb Eb A.
constexpr const char* kBreakLine =
    "D5/16 | F5/8 D5/8 | Eb5/8 G5/8 | E5/16 | D5/16 | F5/8 Bb5/8 | G5/8 Eb5/8 | E5/8 C#5/8";

// The theme an octave down on the horns, then falling home to D (over Dm Bb F C Dm Bb A).
constexpr const char* kOutroCall =
    "A3/3 A3/1 D4/4 E4/4 F4/4 | F4/6 E4/2 D4/4 Bb3/4 | C4/3 C4/1 F4/4 G4/4 A4/4 | G4/8 E4/4 C4/4 |"
    "A4/16 | F4/8 D4/8 | E4/8 C#4/8";

// Bass rhythms, one bar each: R root, O octave above, F fifth.
constexpr const char* kBassWhole = "R---------------";
constexpr const char* kBassPulse = "R-R-R-R-R-R-R-R-";
constexpr const char* kBassGallop = "R-RRR-RRR-RRO-F-";
constexpr const char* kBassSyncopated = "R--R--R-O--R--F-";
constexpr const char* kBassHalf = "R-------R---F---";
constexpr const char* kBassHit = "R---............";

// Harmony rhythms: X accented, x plain.
constexpr const char* kGallop = "X-xxX-xxX-xxX-xx";
constexpr const char* kStabs = "X-....X-....X-..";
constexpr int kArpeggioOrder[] = {0, 1, 2, 3, 2, 1};  // over the triad plus the octave

// ---------------------------------------------------------------------------------------------
// Drums (General MIDI percussion keys)

constexpr int kKick = 36, kSnare = 38, kClosedHat = 42, kPedalHat = 44, kOpenHat = 46, kCrash = 49,
              kRide = 51, kLowTom = 45, kMidTom = 47, kHighTom = 50, kFloorTom = 43;

enum class Groove { kNone, kMarch, kDrive, kToms, kHalfTime, kClimax, kHit };
enum class Fill { kNone, kToms, kSnareRoll };

struct DrumLine {
    int key;
    const char* steps;  ///< X accent, x normal, o ghost
};

struct GrooveBar {
    Groove groove;
    std::vector<DrumLine> lines;
};

// clang-format off
const GrooveBar kGrooves[] = {
    {Groove::kMarch,    {{kKick,      "X.......X......."},
                         {kSnare,     "....x..o....x.oo"},
                         {kClosedHat, "x.o.x.o.x.o.x.o."},
                         {kLowTom,    "..........o....."}}},
    {Groove::kDrive,    {{kKick,      "X.....x.X.x....."},
                         {kSnare,     "....X..o....X..o"},
                         {kClosedHat, "x.o.x.o.x.o.x.o."}}},
    {Groove::kToms,     {{kKick,      "X.....X...X....."},
                         {kSnare,     "....X.......X..."},
                         {kMidTom,    "..o..o.....o..o."},
                         {kFloorTom,  ".......o.......o"},
                         {kRide,      "x.x.x.x.x.x.x.x."}}},
    {Groove::kHalfTime, {{kKick,      "X.........x....."},
                         {kSnare,     "........X......."},
                         {kPedalHat,  "..o...o...o...o."}}},
    {Groove::kClimax,   {{kKick,      "X.x...x.X.x...x."},
                         {kSnare,     "....X.......X..o"},
                         {kClosedHat, "xoxoxoxoxoxoxo.o"},
                         {kOpenHat,   "..............x."}}},
    {Groove::kHit,      {{kKick,      "X..............."},
                         {kLowTom,    "X..............."}}},
};

struct FillBar {
    Fill fill;
    uint32_t from;  ///< the groove stops at this step
    bool crescendo;
    std::vector<DrumLine> lines;
};

const FillBar kFills[] = {
    {Fill::kToms, 12, false,     {{kKick,     "............x..."},
                                  {kHighTom,  "............xx.."},
                                  {kMidTom,   "..............x."},
                                  {kLowTom,   "...............X"}}},
    {Fill::kSnareRoll, 0, true,  {{kSnare,    "xxxxxxxxxxxxxxxx"},
                                  {kKick,     "X.......X...X.X."}}},
};
// clang-format on

// ---------------------------------------------------------------------------------------------
// Sections

enum class Style { kRest, kLine, kSustain, kGallop, kArpeggio, kStabs, kHit };
enum class Timpani { kNone, kDownbeats, kRollOut, kHit };

struct Part {
    Style style = Style::kRest;
    const char* line = nullptr;  ///< for kLine
    int transpose = 0;           ///< semitones, for kLine
};
constexpr Part Line(const char* line, int transpose = 0) {
    return {Style::kLine, line, transpose};
}
constexpr Part kSustain{Style::kSustain}, kGallopPart{Style::kGallop}, kArpeggio{Style::kArpeggio},
    kStabsPart{Style::kStabs}, kHitPart{Style::kHit};

struct Section {
    const char* name;
    const char* chords;  ///< one per bar
    int dynamic;         ///< base velocity of the section
    Groove groove;
    Fill fill;  ///< drum fill in the section's last bar
    const char* bass;
    Timpani timpani;
    Part strings = {}, brass = {}, lead = {}, choir = {}, horns = {}, arp = {};
    bool swell = false;  ///< strings and choir crescendo over the last two bars
};

const Section kSections[] = {
    {.name = "Intro",
     .chords = "Dm Dm Bb C",
     .dynamic = 74,
     .groove = Groove::kNone,
     .fill = Fill::kNone,
     .bass = kBassWhole,
     .timpani = Timpani::kRollOut,
     .strings = kSustain,
     .horns = Line(kHornCall)},
    {.name = "Build",
     .chords = "Dm Dm Bb A",
     .dynamic = 78,
     .groove = Groove::kMarch,
     .fill = Fill::kToms,
     .bass = kBassPulse,
     .timpani = Timpani::kDownbeats,
     .strings = kGallopPart,
     .horns = kSustain,
     .arp = kArpeggio},
    {.name = "Theme",
     .chords = "Dm Bb F C Dm Bb C A",
     .dynamic = 90,
     .groove = Groove::kDrive,
     .fill = Fill::kToms,
     .bass = kBassGallop,
     .timpani = Timpani::kDownbeats,
     .strings = kGallopPart,
     .brass = Line(kTheme),
     .horns = kSustain},
    {.name = "Theme 2",
     .chords = "Dm Bb F C Dm Bb C A",
     .dynamic = 94,
     .groove = Groove::kDrive,
     .fill = Fill::kToms,
     .bass = kBassGallop,
     .timpani = Timpani::kDownbeats,
     .strings = kGallopPart,
     .brass = kStabsPart,
     .lead = Line(kThemeVaried),
     .horns = Line(kCounter),
     .arp = kArpeggio},
    {.name = "Rise",
     .chords = "Gm Bb C Dm Gm Bb A A",
     .dynamic = 92,
     .groove = Groove::kToms,
     .fill = Fill::kToms,
     .bass = kBassSyncopated,
     .timpani = Timpani::kRollOut,
     .strings = kSustain,
     .brass = kStabsPart,
     .lead = Line(kRise),
     .horns = Line(kRise, -12)},
    {.name = "Breakdown",
     .chords = "Dm Bb Eb C Dm Bb Eb A",
     .dynamic = 80,
     .groove = Groove::kHalfTime,
     .fill = Fill::kSnareRoll,
     .bass = kBassHalf,
     .timpani = Timpani::kRollOut,
     .strings = kSustain,
     .lead = Line(kBreakLine),
     .choir = kSustain,
     .swell = true},
    {.name = "Climax",
     .chords = "Dm Bb F C Dm Bb C A",
     .dynamic = 106,
     .groove = Groove::kClimax,
     .fill = Fill::kToms,
     .bass = kBassGallop,
     .timpani = Timpani::kDownbeats,
     .strings = kGallopPart,
     .brass = Line(kTheme),
     .lead = Line(kTheme, 12),
     .choir = kSustain,
     .horns = Line(kCounter),
     .arp = kArpeggio},
    {.name = "Climax 2",
     .chords = "Gm Bb C Dm Gm Bb A A",
     .dynamic = 108,
     .groove = Groove::kClimax,
     .fill = Fill::kToms,
     .bass = kBassSyncopated,
     .timpani = Timpani::kRollOut,
     .strings = kGallopPart,
     .brass = Line(kRise),
     .lead = Line(kRise),
     .choir = kSustain,
     .horns = kSustain,
     .arp = kArpeggio},
    {.name = "Outro",
     .chords = "Dm Bb F C Dm Bb A",
     .dynamic = 84,
     .groove = Groove::kMarch,
     .fill = Fill::kToms,
     .bass = kBassPulse,
     .timpani = Timpani::kDownbeats,
     .strings = kSustain,
     .choir = kSustain,
     .horns = Line(kOutroCall)},
    {.name = "Ending",
     .chords = "Dm",
     .dynamic = 100,
     .groove = Groove::kHit,
     .fill = Fill::kNone,
     .bass = kBassHit,
     .timpani = Timpani::kHit,
     .strings = kHitPart,
     .brass = kHitPart,
     .choir = kHitPart,
     .horns = kHitPart},
};

// Lowest key of the octave each part voices its chords in.
constexpr int kStringsLow = 57, kStringsGallopLow = 50, kBrassLow = 58, kChoirLow = 62,
              kHornsLow = 53, kArpLow = 69, kBassLow = 31, kTimpaniLow = 41;

// ---------------------------------------------------------------------------------------------

class Composer {
  public:
    Composer() {
        tracks_.emplace_back("Salvo battle song");
        for (const Instrument& in : kInstruments) {
            midi::Track& t = tracks_.emplace_back(in.name);
            t.Program(0, in.channel, in.program);
            t.Control(0, in.channel, 7, in.volume);
            t.Control(0, in.channel, 10, in.pan);
            t.Control(0, in.channel, 11, 127);
            t.Control(0, in.channel, 91, in.reverb);
            t.Control(0, in.channel, 93, in.chorus);
        }
    }

    std::vector<midi::Track> Compose() {
        uint32_t bar = 0;
        for (const Section& s : kSections) {
            PlaySection(s, bar);
            bar += static_cast<uint32_t>(ParseChords(s.chords).size());
        }
        // The song ends with the final hit's quarter note; the synthesiser's reverb does the rest
        // until the tails have faded below hearing. Then every sound is switched off: the
        // synthesiser counts the song as playing for as long as any voice rings (a cymbal's
        // inaudible tail would hold the restart back for seconds more).
        const uint32_t hit = (bar - 1) * kBar;
        const uint32_t silence = hit + kTailQuarters * kQuarter;
        TempoMap(bar);
        for (size_t i = 0; i < std::size(kInstruments); ++i)
            tracks_.at(i + 1).Control(silence, kInstruments[i].channel, kAllSoundOff, 0);
        for (midi::Track& t : tracks_) t.EndNoSoonerThan(silence);
        return std::move(tracks_);
    }

  private:
    midi::Track& TrackOf(int channel) {
        for (size_t i = 0; i < std::size(kInstruments); ++i)
            if (kInstruments[i].channel == channel) return tracks_.at(i + 1);
        throw std::out_of_range("song: no track for channel");
    }

    /// Small seeded velocity variation, so repeated notes do not sound machine-stamped.
    int Velocity(int v) {
        seed_ = seed_ * 1103515245u + 12345u;
        const int jitter = static_cast<int>((seed_ >> 16) % 7) - 3;
        return std::clamp(v + jitter, 1, 127);
    }

    void Note(int channel, uint32_t tick, uint32_t length, int key, int velocity) {
        TrackOf(channel).Note(tick, std::max<uint32_t>(length, 1), channel, key,
                              Velocity(velocity));
    }

    void TempoMap(uint32_t bars) {
        midi::Track& t = tracks_.front();
        t.TimeSignature(0, 4, 2);
        t.KeySignature(0, -1, true);
        t.Tempo(0, kTempo);
        // Ritardando into the final hit, one step per beat.
        const uint32_t from = (bars - 1 - kRitardBars) * kBar;
        const uint32_t beats = kRitardBars * 4;
        for (uint32_t b = 1; b <= beats; ++b)
            t.Tempo(from + b * kQuarter, kTempo + (kFinalTempo - kTempo) * b / beats);
    }

    void PlaySection(const Section& s, uint32_t firstBar) {
        const std::vector<Chord> chords = ParseChords(s.chords);
        const size_t bars = chords.size();
        const uint32_t start = firstBar * kBar;
        for (size_t i = 0; i < bars; ++i) {
            const uint32_t at = start + static_cast<uint32_t>(i) * kBar;
            const bool last = i + 1 == bars;
            Harmony(kStrings, s.strings, chords[i], at, s.dynamic);
            Harmony(kBrass, s.brass, chords[i], at, s.dynamic);
            Harmony(kLead, s.lead, chords[i], at, s.dynamic);
            Harmony(kChoir, s.choir, chords[i], at, s.dynamic);
            Harmony(kHorns, s.horns, chords[i], at, s.dynamic);
            Harmony(kArp, s.arp, chords[i], at, s.dynamic);
            PlayBass(s.bass, chords[i], at, s.dynamic);
            PlayTimpani(s.timpani, chords[i], at, s.dynamic, last);
            PlayDrums(s, at, i, last);
        }
        const std::pair<int, Part> lines[] = {
            {kBrass, s.brass}, {kLead, s.lead}, {kHorns, s.horns}, {kStrings, s.strings}};
        for (const auto& [channel, part] : lines)
            if (part.style == Style::kLine) Melody(channel, part, start, bars, s.dynamic);
        if (s.swell) Swell(start + static_cast<uint32_t>(bars - kSwellBars) * kBar);
    }

    void Melody(int channel, const Part& part, uint32_t start, size_t bars, int dynamic) {
        for (const MelodyNote& n : ParseLine(part.line, bars)) {
            if (n.key < 0) continue;
            // Slightly detached, so repeated notes speak; longer notes sing almost legato.
            const uint32_t length = n.steps * kStep - (n.steps <= 2 ? kStep / 3 : kStep / 6);
            const bool onBeat = n.step % 4 == 0;
            Note(channel, start + n.step * kStep, length, n.key + part.transpose,
                 dynamic + (onBeat ? 10 : 4));
        }
    }

    void Harmony(int channel, const Part& part, Chord chord, uint32_t at, int dynamic) {
        switch (part.style) {
            case Style::kRest:
            case Style::kLine:
                return;
            case Style::kSustain: {
                const int low = channel == kChoir   ? kChoirLow
                                : channel == kHorns ? kHornsLow
                                : channel == kBrass ? kBrassLow
                                                    : kStringsLow;
                for (int key : Voicing(chord, low))
                    Note(channel, at, kBar - kStep / 4, key, dynamic - 14);
                return;
            }
            case Style::kGallop: {
                // Root and fifth together, low: the engine of the orchestra.
                const int root = InWindow(chord.root, kStringsGallopLow);
                for (const Hit& h : ParseRhythm(kGallop)) {
                    const int vel = dynamic - (h.mark == 'X' ? 4 : 20);
                    const uint32_t len = h.steps * kStep - kStep / 3;
                    Note(kCellos, at + h.step * kStep, len, root, vel);
                    Note(kCellos, at + h.step * kStep, len, root + 7, vel - 6);
                }
                return;
            }
            case Style::kArpeggio: {
                std::vector<int> v = Voicing(chord, kArpLow);
                v.push_back(v.front() + 12);
                for (uint32_t step = 0; step < kStepsPerBar; ++step) {
                    const int key =
                        v.at(static_cast<size_t>(kArpeggioOrder[step % std::size(kArpeggioOrder)]));
                    Note(channel, at + step * kStep, kStep - kStep / 5, key,
                         dynamic - (step % 4 == 0 ? 22 : 32));
                }
                return;
            }
            case Style::kStabs:
                for (const Hit& h : ParseRhythm(kStabs))
                    for (int key : Voicing(chord, kBrassLow))
                        Note(channel, at + h.step * kStep, h.steps * kStep - kStep / 2, key,
                             dynamic - 6);
                return;
            case Style::kHit: {
                const int low = channel == kChoir   ? kChoirLow
                                : channel == kHorns ? kHornsLow
                                : channel == kBrass ? kBrassLow
                                                    : kStringsLow;
                for (int key : Voicing(chord, low)) Note(channel, at, kQuarter, key, dynamic + 10);
                if (channel == kStrings)
                    Note(channel, at, kQuarter, InWindow(chord.root, kStringsGallopLow),
                         dynamic + 10);
                return;
            }
        }
    }

    void PlayBass(const char* rhythm, Chord chord, uint32_t at, int dynamic) {
        const int root = InWindow(chord.root, kBassLow);
        for (const Hit& h : ParseRhythm(rhythm)) {
            const int key = h.mark == 'O' ? root + 12 : h.mark == 'F' ? root + 7 : root;
            if (h.mark != 'R' && h.mark != 'O' && h.mark != 'F')
                throw std::invalid_argument("song: bad bass mark");
            Note(kBass, at + h.step * kStep, h.steps * kStep - kStep / 4, key,
                 dynamic + (h.step % 4 == 0 ? 6 : 0));
        }
    }

    void PlayTimpani(Timpani style, Chord chord, uint32_t at, int dynamic, bool lastBar) {
        if (style == Timpani::kNone) return;
        const int root = InWindow(chord.root, kTimpaniLow);
        const bool roll = style == Timpani::kRollOut && lastBar;
        if (style == Timpani::kHit) {
            Note(kTimpani, at, kQuarter, root, dynamic + 15);
            return;
        }
        Note(kTimpani, at, roll ? kBar / 2 - kStep : kQuarter, root, dynamic);
        if (!roll) return;
        // Roll in thirty-seconds over the second half of the bar, growing into the next section.
        constexpr uint32_t kStroke = kStep / 2, kStrokes = kBar / 2 / kStroke;
        for (uint32_t i = 0; i < kStrokes; ++i)
            Note(kTimpani, at + kBar / 2 + i * kStroke, kStroke - 5, root,
                 45 + static_cast<int>(i * 70 / kStrokes));
    }

    void PlayDrums(const Section& s, uint32_t at, size_t barInSection, bool lastBar) {
        const auto groove = std::find_if(std::begin(kGrooves), std::end(kGrooves),
                                         [&](const GrooveBar& g) { return g.groove == s.groove; });
        const auto fill = std::find_if(std::begin(kFills), std::end(kFills),
                                       [&](const FillBar& f) { return f.fill == s.fill; });
        const bool filling = lastBar && fill != std::end(kFills);
        const uint32_t grooveEnd = filling ? fill->from : kStepsPerBar;
        auto play = [&](const DrumLine& line, uint32_t from, uint32_t to, bool crescendo) {
            for (const Hit& h : ParseRhythm(line.steps)) {
                if (h.step < from || h.step >= to) continue;
                int v = h.mark == 'X' ? 118 : h.mark == 'x' ? 94 : 58;
                if (crescendo) v = 40 + static_cast<int>(h.step) * 80 / 15;
                Note(kDrums, at + h.step * kStep, kStep / 2, line.key, v * s.dynamic / 100);
            }
        };
        if (groove != std::end(kGrooves))
            for (const DrumLine& line : groove->lines) play(line, 0, grooveEnd, false);
        if (filling)
            for (const DrumLine& line : fill->lines)
                play(line, fill->from, kStepsPerBar, fill->crescendo);
        // Crash on every section's first beat, and half-way through the driving sections.
        const bool driving = s.groove == Groove::kDrive || s.groove == Groove::kClimax;
        if (s.groove != Groove::kNone && (barInSection == 0 || (driving && barInSection == 4)))
            Note(kDrums, at, kQuarter, kCrash, 110 * s.dynamic / 100);
    }

    void Swell(uint32_t from) {
        // Expression rises in eighths from soft to full.
        constexpr uint32_t kSteps = kSwellBars * kBar / (2 * kStep);
        for (int channel : {kStrings, kChoir}) {
            midi::Track& t = TrackOf(channel);
            for (uint32_t i = 0; i < kSteps; ++i)
                t.Control(from + i * 2 * kStep, channel, 11,
                          60 + static_cast<int>(i * 67 / (kSteps - 1)));
        }
    }

    std::vector<midi::Track> tracks_;
    uint32_t seed_ = 0x5A17u;
};

}  // namespace

std::vector<midi::Track> ComposeBattleSong() {
    return Composer().Compose();
}

}  // namespace assetgen::song
