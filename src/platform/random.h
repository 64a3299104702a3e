// Uniform random values in [0, 1) for base placement, side-steps and acknowledgements.
#pragma once

#include <cstdint>
#include <random>

namespace salvo::platform {

class Random {
  public:
    explicit Random(uint32_t seed) : engine_(seed) {}
    virtual ~Random() = default;
    /// A uniform value in [0, 1) with the 24-bit precision of a 32-bit float.
    virtual float Rnd() { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }
    /// Starts the sequence over from `seed`: a network match draws from the seed both games
    /// were given, whatever this game drew before.
    void Reseed(uint32_t seed) { engine_.seed(seed); }

  private:
    std::mt19937 engine_;
};

}  // namespace salvo::platform
