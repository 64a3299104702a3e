// The eight sound effects, synthesised from noise and oscillators.
//
// Explosions: a sub-bass boom sweeping down, a rumble of low-passed noise whose filter closes
// as the fireball dies, a bright crack at the start and sparse debris ticks. Guns: one or two
// shots, each a noise crack, a pitched body thump and a short noise tail. The player's robots
// sound clean and "energy" (falling square/saw zaps, brighter crack); the enemy's are lower and
// gritty (saturated, sample-and-hold crushed, no zap).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "audio_wav.h"
#include "generators.h"
#include "synth_dsp.h"

namespace assetgen {
namespace {
using synth::Signal;

/// Texture shared by both families: roughens a signal the way a cheap, overdriven speaker would.
struct Grit {
    double drive = 0.0;  ///< tanh saturation amount, 0 = clean
    int hold = 1;        ///< sample-and-hold factor, 1 = none; 2 or 3 adds aliasing grain
};

void Roughen(Signal& s, const Grit& grit) {
    // Scaled to full scale first, so `drive` means the same for every sound.
    double peak = 1e-12;
    for (double x : s) peak = std::max(peak, std::abs(x));
    double held = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (grit.hold <= 1 || i % static_cast<size_t>(grit.hold) == 0) held = s[i] / peak;
        s[i] = synth::Drive(held, grit.drive);
    }
}

// ---------------------------------------------------------------------------------------------
// Explosions

struct Blast {
    double seconds;
    // Boom: sine gliding from `boomFromHz` to `boomToHz`.
    double boomFromHz, boomToHz, boomGlide, boomDecay, boomLevel;
    // Rumble: noise low-passed with a cutoff closing from `rumbleFromHz` to `rumbleToHz`.
    double rumbleFromHz, rumbleToHz, rumbleDecay, rumbleLevel;
    // Crack: bright noise burst at the very start.
    double crackHz, crackDecay, crackLevel;
    // Debris: short ticks, `debrisRate` per second at first, thinning out with `debrisThin`.
    double debrisRate, debrisHz, debrisThin, debrisLevel;
    // Energy discharge (player side): falling saw tone.
    double zapFromHz, zapToHz, zapGlide, zapDecay, zapLevel;
    // Secondary detonation: a smaller copy of the rumble and crack, `echoAt` seconds in.
    double echoAt, echoLevel;
    Grit grit;
    uint64_t seed;
};

/// Slowly wandering gain around 1 (random points every `period` s, smoothly joined), so the
/// rumble billows instead of hissing evenly.
Signal Billow(size_t n, double period, double depth, synth::Rng& rng) {
    const size_t step = std::max<size_t>(1, synth::SamplesIn(period));
    std::vector<double> points(n / step + 2);
    for (double& p : points) p = 1.0 + depth * rng.Bipolar();
    Signal g(n);
    for (size_t i = 0; i < n; ++i) {
        const size_t k = i / step;
        const double f = static_cast<double>(i % step) / static_cast<double>(step);
        const double w = 0.5 - 0.5 * std::cos(synth::kPi * f);
        g[i] = points[k] * (1.0 - w) + points[k + 1] * w;
    }
    return g;
}

/// Rumble, crack and debris: the noisy part of a blast, also used for the secondary one.
Signal BlastNoise(const Blast& b, double seconds, synth::Rng& rng) {
    const size_t n = synth::SamplesIn(seconds);
    const Signal billow = Billow(n, 0.07, 0.35, rng);
    Signal s(n, 0.0);
    synth::Svf rumble, rumbleBody, crack, debris;
    double grain = 0.0, grainDecay = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = synth::TimeOf(i);
        const double cutoff = synth::Glide(b.rumbleFromHz, b.rumbleToHz, b.rumbleDecay * 0.6, t);
        const double white = rng.Bipolar();
        // Two low-pass stages, the second an octave up: rounder than one, still roaring.
        const double low =
            rumbleBody.Step(rumble.Step(white, cutoff, 0.7).low, 2.0 * cutoff, 0.9).low;
        const double rumbleEnv = synth::AttackDecay(0.003, b.rumbleDecay, t) * billow[i];

        const double crackEnv = synth::AttackDecay(0.0005, b.crackDecay, t);
        const double bright = crack.Step(white, b.crackHz, 0.6).band;

        // A new debris tick now and then; each rings for a few milliseconds.
        const double rate = b.debrisRate * std::exp(-t / b.debrisThin);
        if (t > 0.02 && rng.Uniform() < rate / synth::kSampleRate) {
            grain = (0.3 + 0.7 * rng.Uniform()) * std::exp(-t / (2.0 * b.debrisThin));
            grainDecay = std::exp(-1.0 / (synth::kSampleRate * (0.001 + 0.004 * rng.Uniform())));
        }
        const double tick = debris.Step(white * grain, b.debrisHz, 1.4).band;
        grain *= grainDecay;

        s[i] = 2.5 * b.rumbleLevel * rumbleEnv * low + b.crackLevel * crackEnv * bright +
               3.0 * b.debrisLevel * tick;
    }
    return s;
}

Signal Explosion(const Blast& b) {
    synth::Rng rng(b.seed);
    Signal s = BlastNoise(b, b.seconds, rng);
    if (b.echoLevel > 0.0) {
        Blast echo = b;
        echo.rumbleDecay *= 0.6;
        echo.debrisRate *= 0.5;
        synth::MixInto(s, BlastNoise(echo, b.seconds - b.echoAt, rng), b.echoAt, b.echoLevel);
    }
    Roughen(s, b.grit);

    synth::Osc boom, zap;
    synth::Svf zapTone;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = synth::TimeOf(i);
        const double boomHz = synth::Glide(b.boomFromHz, b.boomToHz, b.boomGlide, t);
        s[i] += b.boomLevel * synth::AttackDecay(0.002, b.boomDecay, t) * boom.Sine(boomHz);
        if (b.zapLevel > 0.0) {
            const double hz = synth::Glide(b.zapFromHz, b.zapToHz, b.zapGlide, t);
            const double tone = zapTone.Step(zap.Saw(hz), 4.0 * hz, 2.0).low;
            s[i] += b.zapLevel * synth::AttackDecay(0.004, b.zapDecay, t) * tone;
        }
    }
    return s;
}

// Peak of every explosion: close to full scale, they are the loudest events of the game.
constexpr double kBlastPeakDb = -1.0;

// clang-format off
const std::array<Blast, 4> kBlasts = {{
    // Xplode1, enemy kind 1: mid-sized, dirty.
    {1.40, 120, 52, 0.08, 0.30, 0.60,  1500, 240, 0.34, 1.00,  2500, 0.020, 0.80,
     180, 2800, 0.35, 0.45,  0, 0, 0, 0, 0,  0, 0,  {2.0, 2}, 0x5A1F0001},
    // Xplode2, enemy kind 2: big, deep, with a secondary detonation.
    {1.90, 100, 42, 0.10, 0.50, 0.75,  1100, 170, 0.55, 1.00,  1800, 0.030, 0.70,
     140, 2200, 0.55, 0.45,  0, 0, 0, 0, 0,  0.22, 0.60,  {2.5, 3}, 0x5A1F0002},
    // Xplode3, player kind 1: cleaner and brighter, an energy cell discharging.
    {1.30, 150, 55, 0.06, 0.28, 0.60,  2200, 300, 0.30, 0.80,  4500, 0.015, 0.60,
     200, 4500, 0.30, 0.35,  1800, 90, 0.12, 0.25, 0.35,  0, 0,  {0.3, 1}, 0x5A1F0003},
    // Xplode4, player kind 2: big energy blast, the core going a moment later.
    {1.80, 110, 45, 0.09, 0.45, 0.75,  1700, 200, 0.48, 0.90,  3500, 0.020, 0.60,
     150, 3800, 0.45, 0.35,  1100, 55, 0.20, 0.45, 0.35,  0.16, 0.45,  {0.4, 1}, 0x5A1F0004},
}};
// clang-format on

// ---------------------------------------------------------------------------------------------
// Guns: they fire every 150 ms from several robots at once, so they peak below the explosions
// and a replay cuts them off: what matters happens in their first 150 ms.

struct Shot {
    double at;  ///< seconds into the effect
    // Crack: band-passed noise burst.
    double crackHz, crackDecay, crackLevel;
    // Body: sine thump gliding down.
    double thumpFromHz, thumpToHz, thumpGlide, thumpDecay, thumpLevel;
    // Energy zap (player side): square tone gliding down.
    double zapFromHz, zapToHz, zapGlide, zapDecay, zapLevel;
    // Tail: low-passed noise, the muzzle blast.
    double tailHz, tailDecay, tailLevel;
};

struct Gun {
    double seconds;
    std::vector<Shot> shots;
    Grit grit;
    double peakDb;  ///< the gritty, compressed enemy guns peak lower to sound as loud
    uint64_t seed;
};

Signal OneShot(const Shot& s, double seconds, synth::Rng& rng) {
    const size_t n = synth::SamplesIn(seconds);
    Signal out(n, 0.0);
    synth::Osc thump, zap;
    synth::Svf crack, tail;
    for (size_t i = 0; i < n; ++i) {
        const double t = synth::TimeOf(i);
        const double white = rng.Bipolar();
        double v = s.crackLevel * synth::AttackDecay(0.0004, s.crackDecay, t) *
                   crack.Step(white, s.crackHz, 0.8).band;
        v += s.thumpLevel * synth::AttackDecay(0.001, s.thumpDecay, t) *
             thump.Sine(synth::Glide(s.thumpFromHz, s.thumpToHz, s.thumpGlide, t));
        if (s.zapLevel > 0.0)
            v += s.zapLevel * synth::AttackDecay(0.001, s.zapDecay, t) *
                 zap.Square(synth::Glide(s.zapFromHz, s.zapToHz, s.zapGlide, t));
        v += 2.0 * s.tailLevel * synth::AttackDecay(0.002, s.tailDecay, t) *
             tail.Step(white, s.tailHz, 0.7).low;
        out[i] = v;
    }
    return out;
}

Signal GunSound(const Gun& g) {
    synth::Rng rng(g.seed);
    Signal s(synth::SamplesIn(g.seconds), 0.0);
    for (const Shot& shot : g.shots)
        synth::MixInto(s, OneShot(shot, g.seconds - shot.at, rng), shot.at, 1.0);
    Roughen(s, g.grit);
    return s;
}

// clang-format off
const std::array<Gun, 4> kGuns = {{
    // gun1, player kind 1: twin energy guns, two bright zaps 55 ms apart.
    {0.40, {{0.000, 4200, 0.007, 0.50,  320, 120, 0.020, 0.035, 0.45,  2400, 620, 0.030, 0.045, 0.55,
             1800, 0.070, 0.20},
            {0.055, 3900, 0.007, 0.45,  300, 110, 0.020, 0.035, 0.40,  2150, 560, 0.030, 0.045, 0.50,
             1700, 0.070, 0.20}},
     {0.4, 1}, -5.0, 0x6A750001},
    // gun2, enemy kind 1: twin autocannons, two dirty low cracks 65 ms apart.
    {0.45, {{0.000, 1800, 0.012, 0.90,  210, 80, 0.025, 0.050, 0.70,  0, 0, 0, 0, 0,
             800, 0.100, 0.40},
            {0.065, 1600, 0.012, 0.85,  190, 75, 0.025, 0.050, 0.65,  0, 0, 0, 0, 0,
             750, 0.100, 0.40}},
     {2.5, 3}, -7.0, 0x6A750002},
    // fire1, player kind 2: heavy plasma cannon, deep clean thump with a falling whoosh.
    {0.80, {{0.000, 3000, 0.010, 0.50,  170, 45, 0.060, 0.180, 1.00,  1200, 150, 0.080, 0.150, 0.30,
             650, 0.250, 0.50}},
     {0.6, 1}, -5.0, 0x6A750003},
    // fire2, enemy kind 2: heavy shell gun, lower, longer, overdriven.
    {0.90, {{0.000, 1200, 0.015, 0.80,  120, 35, 0.070, 0.220, 1.00,  0, 0, 0, 0, 0,
             420, 0.300, 0.70}},
     {3.0, 2}, -7.0, 0x6A750004},
}};
// clang-format on

}  // namespace

void GenerateSounds(const Path& out) {
    const Path dir = out / "Audio";
    const std::array<const char*, 4> blastFiles = {"Xplode1", "Xplode2", "Xplode3", "Xplode4"};
    for (size_t i = 0; i < kBlasts.size(); ++i)
        WriteWav(dir / (std::string(blastFiles[i]) + ".wav"),
                 synth::Finish(Explosion(kBlasts[i]), kBlastPeakDb, 0.001, 0.15),
                 synth::kSampleRate);
    const std::array<const char*, 4> gunFiles = {"gun1", "gun2", "fire1", "fire2"};
    for (size_t i = 0; i < kGuns.size(); ++i)
        WriteWav(dir / (std::string(gunFiles[i]) + ".wav"),
                 synth::Finish(GunSound(kGuns[i]), kGuns[i].peakDb, 0.0005, 0.05),
                 synth::kSampleRate);
}

}  // namespace assetgen
