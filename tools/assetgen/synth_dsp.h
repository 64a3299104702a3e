// Small building blocks for the synthesised sound effects: noise, oscillators, a filter, and
// the final clean-up that turns a signal into 16-bit samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen::synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

/// A mono signal at kSampleRate, full scale is +-1.
using Signal = std::vector<double>;

/// Number of samples in `seconds` (rounded, never negative).
size_t SamplesIn(double seconds);
/// Time in seconds of sample `i`.
inline double TimeOf(size_t i) {
    return static_cast<double>(i) / kSampleRate;
}

/// Seeded generator, so every build writes the same sounds.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    /// Uniform in [0, 1).
    double Uniform();
    /// Uniform in [-1, 1).
    double Bipolar() { return 2.0 * Uniform() - 1.0; }

  private:
    uint64_t state_;
};

/// Zero-delay-feedback state-variable filter; cutoff and resonance may change every sample.
class Svf {
  public:
    struct Out {
        double low, band, high;
    };
    Out Step(double x, double cutoffHz, double q);

  private:
    double ic1_ = 0.0, ic2_ = 0.0;
};

/// Phase-accumulating oscillator; the frequency may change every sample (pitch sweeps).
/// Saw and square are band-limited with polyBLEP so high zaps do not alias into hiss.
class Osc {
  public:
    double Sine(double hz);
    double Saw(double hz);
    double Square(double hz);

  private:
    double Advance(double hz);
    double phase_ = 0.0;
};

/// Exponential glide from `from` towards `to` with time constant `tau` (kick-drum style sweep).
double Glide(double from, double to, double tau, double t);
/// Linear attack over `attack` seconds, then exponential decay with time constant `tau`.
double AttackDecay(double attack, double tau, double t);
/// Symmetric soft saturation normalised so that Drive(1, k) == 1; k near 0 leaves x unchanged.
double Drive(double x, double k);

/// Adds `src` to `dst` starting `offset` seconds in, scaled by `gain`; grows `dst` if needed.
void MixInto(Signal& dst, const Signal& src, double offset, double gain);

/// Cleans a finished effect and converts it: removes DC and sub-sonic drift, fades both ends
/// (no clicks), scales the peak to `peakDbfs` and rounds to 16-bit samples.
std::vector<int16_t> Finish(Signal s, double peakDbfs, double fadeIn, double fadeOut);

}  // namespace assetgen::synth
