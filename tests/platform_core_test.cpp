// The random source and the timers, on their own (no SDL).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Clock.h"
#include "platform/GameWindow.h"
#include "platform/RandomSource.h"

namespace pelmora {
namespace {

TEST(RandomSource, RawBitsMapIntoTheHalfOpenUnitInterval) {
  EXPECT_EQ(RandomSource::UniformFromBits(0u), 0.0f);
  // All ones is the largest value and still below 1: 1 - 2^-24, exactly.
  EXPECT_EQ(RandomSource::UniformFromBits(0xFFFFFFFFu), 1.0f - std::ldexp(1.0f, -24));
  EXPECT_LT(RandomSource::UniformFromBits(0xFFFFFFFFu), 1.0f);
  // Only the top 24 bits count.
  EXPECT_EQ(RandomSource::UniformFromBits(0x800000FFu), 0.5f);
  EXPECT_EQ(RandomSource::UniformFromBits(0x00000100u), std::ldexp(1.0f, -24));
}

TEST(RandomSource, EveryRunDrawsTheSameSequenceWithinZeroToOne) {
  RandomSource first;
  RandomSource second;
  double sum = 0;
  constexpr int kDraws = 100000;
  for (int i = 0; i < kDraws; ++i) {
    const float u = first.Next();
    ASSERT_EQ(u, second.Next()) << "draw " << i;
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    sum += u;
  }
  EXPECT_NEAR(sum / kDraws, 0.5, 0.01);  // uniform, not stuck in a corner
}

// Ticks seen at each of the given times.
std::vector<int> TicksAt(ManualClock& clock, Timer& timer, const std::vector<std::uint64_t>& times) {
  std::vector<int> ticks;
  for (std::uint64_t t : times) {
    clock.Set(t);
    ticks.push_back(timer.TakeTick() ? 1 : 0);
  }
  return ticks;
}

TEST(Timer, TicksOncePerIntervalFromItsStart) {
  ManualClock clock(1000);
  Timer timer(clock, 300);
  EXPECT_EQ(timer.Interval(), 0);  // not started yet
  EXPECT_FALSE(timer.TakeTick());
  timer.Start();
  EXPECT_EQ(timer.Interval(), 300);
  EXPECT_EQ(TicksAt(clock, timer, {1299, 1300, 1300, 1599, 1605, 1899, 1900}),
            (std::vector<int>{0, 1, 0, 0, 1, 0, 1}));  // a late tick does not shift the next one
}

TEST(Timer, FallenBehindTicksOnceThenCountsFromNow) {
  ManualClock clock(0);
  Timer timer(clock, 300);
  timer.Start();
  EXPECT_EQ(TicksAt(clock, timer, {5000, 5000, 5299, 5300}), (std::vector<int>{1, 0, 0, 1}));
}

TEST(Timer, NewIntervalCountsFromTheMomentItIsSet) {
  ManualClock clock(0);
  Timer timer(clock, 10000);
  timer.Start();
  clock.Set(9000);
  timer.SetInterval(9900);
  EXPECT_EQ(timer.Interval(), 9900);
  EXPECT_EQ(TicksAt(clock, timer, {10000, 18899, 18900}), (std::vector<int>{0, 0, 1}));
}

TEST(Timer, ZeroOrLessStopsIt) {
  ManualClock clock(0);
  Timer timer(clock, 100);
  timer.Start();
  timer.SetInterval(0);
  EXPECT_EQ(timer.Interval(), 0);
  EXPECT_EQ(TicksAt(clock, timer, {100, 1000, 100000}), (std::vector<int>{0, 0, 0}));
  timer.SetInterval(-100);
  EXPECT_EQ(timer.Interval(), 0);
  EXPECT_FALSE(timer.TakeTick());
  timer.SetInterval(50);  // and starts again from now
  EXPECT_EQ(TicksAt(clock, timer, {100049, 100050}), (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace pelmora
