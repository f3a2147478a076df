#pragma once
// The one source of time for the whole platform: the game window's timers read it, and the
// screen waits on it for the display's next refresh. The programs use SteadyClock; tests use
// ManualClock and move time by hand, so a whole game runs in milliseconds, never waits, and
// goes the same way every time.

#include <chrono>
#include <cstdint>

namespace pelmora {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary fixed origin; never goes backwards.
  virtual std::uint64_t NowMs() = 0;
  // The same time in nanoseconds, for waits finer than a millisecond.
  virtual std::int64_t NowNs() = 0;
  // Returns once NowNs() has reached `deadlineNs` (at once if it has already).
  virtual void WaitUntilNs(std::int64_t deadlineNs) = 0;
  // The same, or sooner once `came` says what it waits for came: it is given the time left, may
  // wait that long itself, and returns whether it came. A clock whose waits are not real
  // (a test's, the browser's) only does what WaitUntilNs does.
  virtual void WaitUntilNsOr(std::int64_t deadlineNs, bool (*came)(std::int64_t leftNs)) {
    static_cast<void>(came);
    WaitUntilNs(deadlineNs);
  }
};

// Real time: milliseconds since the clock was made, from the monotonic system clock.
class SteadyClock final : public Clock {
 public:
  std::uint64_t NowMs() override { return static_cast<std::uint64_t>(NowNs() / 1'000'000); }
  std::int64_t NowNs() override {
    const auto elapsed = std::chrono::steady_clock::now() - origin_;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
  }
  // How the wait is done is each system's own (platform/desktop/ and platform/web/ SteadyClock.cpp): on the
  // desktop it sleeps, then spins to the deadline; in the browser, whose page has one thread
  // and paces the loop by animation frames, it returns at once and never spins.
  void WaitUntilNs(std::int64_t deadlineNs) override;
  void WaitUntilNsOr(std::int64_t deadlineNs, bool (*came)(std::int64_t leftNs)) override;

  // How long before the deadline sleeping stops and spinning starts, where the wait spins.
  static constexpr std::int64_t kSpinNs = 200'000;

 private:
  std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
};

// Time that moves only when told to. Set() must not go backwards (timers assume it).
// Waiting returns at once and moves nothing: a test decides when time passes.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::uint64_t startMs = 0) : nowMs_(startMs) {}
  std::uint64_t NowMs() override { return nowMs_; }
  std::int64_t NowNs() override { return static_cast<std::int64_t>(nowMs_) * 1'000'000; }
  void WaitUntilNs(std::int64_t /*deadlineNs*/) override {}
  void Advance(std::uint64_t ms) { nowMs_ += ms; }
  void Set(std::uint64_t ms) { nowMs_ = ms; }

 private:
  std::uint64_t nowMs_;
};

}  // namespace pelmora
