#pragma once
// The one source of time for the whole platform: the game window's timers read it and
// nothing else. The programs use SteadyClock; tests use ManualClock and move time by hand,
// so a whole game runs in milliseconds and the same way every time.

#include <chrono>
#include <cstdint>

namespace pelmora {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary fixed origin; never goes backwards.
  virtual std::uint64_t NowMs() = 0;
};

// Real time: milliseconds since the clock was made, from the monotonic system clock.
class SteadyClock final : public Clock {
 public:
  std::uint64_t NowMs() override {
    const auto elapsed = std::chrono::steady_clock::now() - origin_;
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  }

 private:
  std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

// Time that moves only when told to. Set() must not go backwards (timers assume it).
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::uint64_t startMs = 0) : nowMs_(startMs) {}
  std::uint64_t NowMs() override { return nowMs_; }
  void Advance(std::uint64_t ms) { nowMs_ += ms; }
  void Set(std::uint64_t ms) { nowMs_ = ms; }

 private:
  std::uint64_t nowMs_;
};

}  // namespace pelmora
