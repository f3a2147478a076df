// Once the game runs, a frame allocates nothing: every iteration of the loop (composing,
// presenting, the event pump with its handlers and ticks, the shot-frame check) is counted
// for heap allocations over several hundred iterations of play: aiming, shots that miss and
// hit with their texts, spawns, the end of the game and the trophy board.
//
// The count covers every allocation of the process (heap_counter.h), and only inside
// Game::RunIteration.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "game_driver.h"
#include "heap_counter.h"

namespace pelmora {
namespace {

using test::GameDriver;

const std::filesystem::path& kDataFolder = test::DataFolder();
constexpr Point kEmptySky = {512, 300};

// Counts the heap allocations of every iteration the driver runs, and the iterations.
class CountedIterations final : public GameDriver::IterationWatch {
 public:
  void Before() override { test::StartHeapCount(); }
  void After(bool goesOn) override {
    test::StopHeapCount();
    ++iterations;
    EXPECT_TRUE(goesOn);
  }
  int iterations = 0;
};

void Iterate(GameDriver& driver, int times) {
  for (int i = 0; i < times; ++i) driver.Iterate();
}

// Moves the mouse about while roaming, a few frames per move.
void Wander(GameDriver& driver) {
  if (!driver.state().roaming) driver.PressButton(kRightButton);
  for (int step = 0; step < 10; ++step) {
    driver.MoveMouse(100 + 90 * step, 80 + 65 * step);  // across every rifle placement
    Iterate(driver, 3);
  }
}

// A shot scored at the next fast tick, and a few frames of its result.
void ShootAt(GameDriver& driver, Point impact) {
  driver.ShootAt(impact);
  Iterate(driver, 5);
}

TEST(NoAllocationTest, PlayingAWholeGameAllocatesNothingPerFrame) {
  GameDriver driver(false, kDataFolder);
  ASSERT_TRUE(driver.Start());
  CountedIterations counted;
  driver.Watch(&counted);
  Iterate(driver, 3);  // the first frames set up the renderer
  // SDL's event queue keeps every entry it ever needed: let it grow to a burst larger than
  // any this test sends before counting.
  for (int i = 0; i < 10; ++i) driver.MoveMouse(i, i);
  Iterate(driver, 1);
  test::ResetHeapCount();

  // Aim about, wait for the first animal, hit it, miss once, and aim about again.
  Wander(driver);
  while (driver.clock().NowMs() < test::kFirstSpawnMs) driver.NextFastTick();
  ASSERT_GE(driver.state().target, 1);
  ShootAt(driver, driver.PointOnAnimal(driver.state().target));
  EXPECT_EQ(driver.state().message, text::kHit);
  ShootAt(driver, kEmptySky);
  EXPECT_EQ(driver.state().message, text::kMiss);
  Wander(driver);
  // The next animal, then misses until the game is over and the trophy board shows.
  driver.game().window().tmrGibier.SetInterval(kGibierIntervalMs);  // counts from now
  for (int tick = 0; tick < 34; ++tick) driver.NextFastTick();
  while (driver.state().ammo > 0) ShootAt(driver, kEmptySky);
  driver.NextFastTick();
  EXPECT_TRUE(driver.state().gameOver);
  Iterate(driver, 50);

  EXPECT_GE(counted.iterations, 300);
  EXPECT_EQ(test::HeapAllocations(), 0) << "heap allocations in " << counted.iterations << " iterations";
  driver.Watch(nullptr);
}

}  // namespace
}  // namespace pelmora
