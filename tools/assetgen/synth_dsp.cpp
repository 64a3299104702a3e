/*
 * Computes sound effects one sample at a time in double precision and turns the result into 16-bit
 * samples. The noise generator, filter and oscillator carry state between calls, so every voice
 * needs its own object, stepped once per sample in order; the envelope and glide functions depend
 * only on their arguments. Mixing does not limit levels, so layers may exceed full scale until
 * Finish, which must come last because it scales by the peak of the whole signal.
 */
#include "synth_dsp.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen::synth {

size_t SamplesIn(double seconds) {
    // The negated comparison also rejects NaN, which `seconds < 0.0` would let through.
    if (!(seconds >= 0.0) || seconds > 3600.0) throw std::invalid_argument("SamplesIn: bad length");
    return static_cast<size_t>(std::lround(seconds * kSampleRate));
}

double Rng::Uniform() {
    // splitmix64: tiny, well mixed, and identical on every platform.
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fill a double's mantissa exactly, so the largest result is 1 - 2^-53 and 1.0
    // is never returned.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

Svf::Out Svf::Step(double x, double cutoffHz, double q) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff stops
    // short of it.
    const double fc = std::clamp(cutoffHz, 10.0, 0.45 * kSampleRate);
    const double g = std::tan(kPi * fc / kSampleRate);
    const double k = 1.0 / std::max(q, 0.05);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    // Trapezoidal integrator update: the state moves to twice the new output minus the old state.
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {v2, v1, x - k * v1 - v2};
}

namespace {
// Correction for a unit step at phase 0 given the phase increment dt.
double PolyBlep(double phase, double dt) {
    // Just after the wrap the correction runs from -1 to 0, just before it from 0 to 1; Saw
    // subtracts it, so both sides of the jump meet at 0.
    if (phase < dt) {
        const double p = phase / dt;
        return p + p - p * p - 1.0;
    }
    if (phase > 1.0 - dt) {
        const double p = (phase - 1.0) / dt;
        return p * p + p + p + 1.0;
    }
    return 0.0;
}
}  // namespace

double Osc::Advance(double hz) {
    const double dt = std::clamp(hz / kSampleRate, 0.0, 0.49);
    const double p = phase_;
    phase_ += dt;
    // One subtraction is enough because dt never exceeds 0.49.
    if (phase_ >= 1.0) phase_ -= 1.0;
    return p;
}

double Osc::Sine(double hz) {
    return std::sin(2.0 * kPi * Advance(hz));
}

double Osc::Saw(double hz) {
    const double dt = std::clamp(hz / kSampleRate, 1e-9, 0.49);
    const double p = Advance(hz);
    return 2.0 * p - 1.0 - PolyBlep(p, dt);
}

double Osc::Square(double hz) {
    const double dt = std::clamp(hz / kSampleRate, 1e-9, 0.49);
    const double p = Advance(hz);
    double v = p < 0.5 ? 1.0 : -1.0;
    v += PolyBlep(p, dt);
    // The falling edge sits half a cycle later, hence the shifted phase and opposite sign.
    v -= PolyBlep(std::fmod(p + 0.5, 1.0), dt);
    return v;
}

double Glide(double from, double to, double tau, double t) {
    // For example, 120 to 52 with tau 0.08 gives about 77 at t = 0.08.
    return to + (from - to) * std::exp(-t / tau);
}

double AttackDecay(double attack, double tau, double t) {
    if (t < 0.0) return 0.0;
    // With a zero attack this branch is never taken, so nothing divides by zero.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

double Drive(double x, double k) {
    // Avoids 0/0 when k is 0.
    if (k < 1e-3) return x;
    return std::tanh(k * x) / std::tanh(k);
}

void MixInto(Signal& dst, const Signal& src, double offset, double gain) {
    const size_t start = SamplesIn(offset);
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0);
    for (size_t i = 0; i < src.size(); ++i) dst[start + i] += gain * src[i];
}

std::vector<int16_t> Finish(Signal s, double peakDbfs, double fadeIn, double fadeOut) {
    if (s.empty()) throw std::invalid_argument("Finish: empty sound");

    // One-pole DC blocker (about 10 Hz): the booms sweep low and must not leave the speaker
    // cone pushed out.
    const double r = 1.0 - 2.0 * kPi * 10.0 / kSampleRate;
    double prevIn = 0.0, prevOut = 0.0;
    for (double& x : s) {
        const double y = x - prevIn + r * prevOut;
        prevIn = x;
        prevOut = y;
        x = y;
    }

    // Raised-cosine fades so playback starts and stops at zero.
    const size_t n = s.size();
    // Capping each fade at half the length keeps the two from overlapping in short sounds.
    const size_t in = std::min(SamplesIn(fadeIn), n / 2);
    const size_t out = std::min(SamplesIn(fadeOut), n / 2);
    Signal window(n, 1.0);
    for (size_t i = 0; i < in; ++i)
        window[i] = 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(in));
    for (size_t i = 0; i < out; ++i)
        window[n - 1 - i] =
            0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(out));
    double sum = 0.0, weight = 0.0;
    for (size_t i = 0; i < n; ++i) {
        s[i] *= window[i];
        sum += s[i];
        weight += window[i];
    }
    // What DC the blocker left is taken out in the shape of the window, keeping the ends at 0.
    const double dc = sum / weight;
    double peak = 0.0;
    for (size_t i = 0; i < n; ++i) {
        s[i] -= dc * window[i];
        peak = std::max(peak, std::abs(s[i]));
    }
    if (peak <= 0.0) throw std::invalid_argument("Finish: silent sound");

    // At -1 dB the peak lands on about 0.891 * 32767 = 29204.
    const double gain = std::pow(10.0, peakDbfs / 20.0) * 32767.0 / peak;
    std::vector<int16_t> pcm(n);
    for (size_t i = 0; i < n; ++i) {
        const long v = std::lround(s[i] * gain);
        pcm[i] = static_cast<int16_t>(std::clamp(v, -32767L, 32767L));
    }
    return pcm;
}

}  // namespace assetgen::synth
