// The renderer reports its device reset while the game runs: the next present fails with
// DDERR_SURFACELOST and shows nothing new, the loop's step 3 restores the primary surface, and
// the frames after it are shown again. A shot fired across the reset is still judged from
// its own shot frame.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string_view>

#include "display/SpriteSet.h"
#include "game/Rules.h"
#include "game_driver.h"
#include "platform/Screen.h"

namespace pelmora {
namespace {

const std::filesystem::path& kDataFolder = test::DataFolder();
constexpr Point kFirstAim = {0, 0};  // both clear of the title
constexpr Point kSecondAim = {20, 480};

// The share of the rifle's drawn pixels that the screen shows with the rifle at `aim`
// (the crosshair may cover a few of them).
double RifleShownAt(test::GameDriver& driver, Point aim) {
  const test::Picture& rifle = driver.Sprite(kSpriteFiles[static_cast<std::size_t>(SpriteId::kGun)]);
  int drawn = 0, shown = 0;
  for (int y = 0; y < rifle.height(); ++y) {
    for (int x = 0; x < rifle.width(); ++x) {
      if (!rifle.Opaque(x, y)) continue;
      ++drawn;
      if (driver.Seen(aim.x + x, aim.y + y) == rifle.At(x, y)) ++shown;
    }
  }
  return drawn > 0 ? static_cast<double>(shown) / drawn : 0;
}

void PushReset(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class LostScreen : public ::testing::TestWithParam<Uint32> {};

TEST_P(LostScreen, PresentFailsUntilRestoredThenFramesResume) {
  test::GameDriver driver(false, kDataFolder);
  ASSERT_TRUE(driver.Start());
  driver.MoveMouse(kFirstAim.x, kFirstAim.y);
  driver.Iterate();
  driver.Iterate();
  ASSERT_GT(RifleShownAt(driver, kFirstAim), 0.9);

  // The rifle moves and the device is reset in the same event pump.
  driver.MoveMouse(kSecondAim.x, kSecondAim.y);
  PushReset(GetParam());
  ASSERT_TRUE(driver.Iterate());
  EXPECT_TRUE(driver.game().window().screen().Lost());

  // This frame's present fails: the screen still shows the rifle where it was. Step 3
  // restores the primary surface at once.
  ASSERT_TRUE(driver.Iterate());
  EXPECT_GT(RifleShownAt(driver, kFirstAim), 0.9) << "a frame was shown while the device was lost";
  EXPECT_FALSE(driver.game().window().screen().Lost()) << "the primary surface was not restored";

  // The next frame is shown.
  ASSERT_TRUE(driver.Iterate());
  EXPECT_GT(RifleShownAt(driver, kSecondAim), 0.9);
  EXPECT_LT(RifleShownAt(driver, kFirstAim), 0.5);
}

TEST_P(LostScreen, AShotFiredAcrossAResetIsJudgedFromItsOwnShotFrame) {
  test::GameDriver driver(false, kDataFolder);
  ASSERT_TRUE(driver.Start());
  driver.RunUntil(test::kFirstSpawnMs);
  const int species = driver.state().target;
  ASSERT_GE(species, 1);
  const Point onAnimal = driver.PointOnAnimal(species);

  // Aim, hold and fire, with the device reset in the same pump.
  const Point aim = AimFor(onAnimal, {driver.state().swayX, driver.state().swayY});
  if (!driver.state().roaming) driver.PressButton(kRightButton);
  driver.MoveMouse(aim.x, aim.y);
  driver.PressButton(kRightButton);
  driver.PressButton(kLeftButton);
  PushReset(GetParam());
  ASSERT_TRUE(driver.Iterate());
  ASSERT_TRUE(driver.state().shotPending);

  // The shot frame cannot be shown: nothing is sampled, and the shot stays pending.
  ASSERT_TRUE(driver.Iterate());
  EXPECT_TRUE(driver.state().shotPending) << "a shot was judged from a frame that was never shown";
  EXPECT_EQ(driver.state().sampledColour, NO_SAMPLE);

  // Restored, the shot frame is drawn again, shown and sampled; the next fast tick scores a hit.
  ASSERT_TRUE(driver.Iterate());
  EXPECT_FALSE(driver.state().shotPending);
  const int trophies = driver.state().trophies[species];
  driver.NextFastTick();
  EXPECT_EQ(driver.state().message, text::kHit);
  EXPECT_EQ(driver.state().trophies[species], trophies + 1);
  // And the frames go on: the hit animal is hidden, the red "Touché" shows.
  driver.Iterate();
  EXPECT_EQ(driver.AnimalPixelsShown(species), 0);
  EXPECT_GT(driver.RedTextPixels(), 0);
}

// (A reset of the renderer's targets loses no surface: the frame is only shown again whole.)
std::string ResetName(const ::testing::TestParamInfo<Uint32>& /*info*/) { return "DeviceReset"; }

INSTANTIATE_TEST_SUITE_P(Resets, LostScreen, ::testing::Values(Uint32{SDL_RENDER_DEVICE_RESET}), ResetName);

}  // namespace
}  // namespace pelmora
