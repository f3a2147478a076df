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

#include "game/Rules.h"
#include "game_driver.h"
#include "heap_counter.h"

namespace pelmora {
namespace {

using test::GameDriver;
using test::kFastTickMs;

const std::filesystem::path kDataFolder = PELMORA_TEST_DATA_DIR;
constexpr Point kEmptySky = {512, 300};

// Drives the game with every loop iteration counted.
class CountedPlay {
 public:
  explicit CountedPlay(GameDriver& driver) : d_(driver) {}

  void Iterate(int times = 1) {
    for (int i = 0; i < times; ++i) {
      test::StartHeapCount();
      const bool goesOn = d_.Iterate();
      test::StopHeapCount();
      ++iterations_;
      ASSERT_TRUE(goesOn);
    }
  }
  void NextFastTick() {
    d_.clock().Set((d_.clock().NowMs() / kFastTickMs + 1) * kFastTickMs);
    Iterate(2);
  }
  // Moves the mouse about while roaming, a few frames per move.
  void Wander() {
    if (!d_.state().roaming) d_.PressButton(kRightButton);
    for (int step = 0; step < 10; ++step) {
      d_.MoveMouse(100 + 90 * step, 80 + 65 * step);  // across every rifle placement
      Iterate(3);
    }
  }
  void ShootAt(Point impact) {
    const GameState& s = d_.state();
    if (!s.roaming) d_.PressButton(kRightButton);
    const Point aim = AimFor(impact, {s.swayX, s.swayY});
    d_.MoveMouse(aim.x, aim.y);
    d_.PressButton(kRightButton);
    d_.PressButton(kLeftButton);
    Iterate(2);
    NextFastTick();
    Iterate(5);
  }
  int iterations() const { return iterations_; }

 private:
  GameDriver& d_;
  int iterations_ = 0;
};

TEST(NoAllocationTest, PlayingAWholeGameAllocatesNothingPerFrame) {
  GameDriver driver(false, kDataFolder);
  ASSERT_TRUE(driver.Start());
  CountedPlay play(driver);
  play.Iterate(3);  // the first frames set up the renderer
  // SDL's event queue keeps every entry it ever needed: let it grow to a burst larger than
  // any this test sends before counting.
  for (int i = 0; i < 10; ++i) driver.MoveMouse(i, i);
  play.Iterate(1);
  test::ResetHeapCount();

  // Aim about, wait for the first animal, hit it, miss once, and aim about again.
  play.Wander();
  while (driver.clock().NowMs() < test::kFirstSpawnMs) play.NextFastTick();
  ASSERT_GE(driver.state().target, 1);
  play.ShootAt(driver.PointOnAnimal(driver.state().target));
  EXPECT_EQ(driver.state().message, text::kHit);
  play.ShootAt(kEmptySky);
  EXPECT_EQ(driver.state().message, text::kMiss);
  play.Wander();
  // The next animal, then misses until the game is over and the trophy board shows.
  driver.game().window().tmrGibier.SetInterval(10000);  // counts from now
  for (int tick = 0; tick < 34; ++tick) play.NextFastTick();
  while (driver.state().ammo > 0) play.ShootAt(kEmptySky);
  play.NextFastTick();
  EXPECT_TRUE(driver.state().gameOver);
  play.Iterate(50);

  EXPECT_GE(play.iterations(), 300);
  EXPECT_EQ(test::HeapAllocations(), 0) << "heap allocations in " << play.iterations() << " iterations";
}

}  // namespace
}  // namespace pelmora
