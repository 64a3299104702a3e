// The millisecond tick count the game times itself with.
#pragma once

#include <chrono>
#include <cstdint>

namespace salvo::platform {

class Clock {
  public:
    virtual ~Clock() = default;
    /// Milliseconds since an arbitrary start; never goes backwards.
    virtual uint32_t TickCount() const = 0;
};

/// The real clock: a monotonic millisecond count.
class SteadyClock final : public Clock {
  public:
    uint32_t TickCount() const override {
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    }

  private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

/// The headless clock: time moves only when told to.
class ManualClock final : public Clock {
  public:
    uint32_t TickCount() const override { return now_; }
    void Advance(uint32_t ms) { now_ += ms; }
    void AdvanceTo(uint32_t ms) {
        if (ms > now_) now_ = ms;
    }

  private:
    uint32_t now_ = 0;
};

}  // namespace salvo::platform
