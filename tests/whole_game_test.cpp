// Whole games through the real loop: the real pictures, the real window on SDL's dummy
// drivers, a hand-driven clock and synthetic input. What is checked is what the player sees
// on the presented screen, and the game's record where the screen cannot tell.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "game_driver.h"
#include "platform/Screen.h"

namespace pelmora {
namespace {

using test::GameDriver;
using test::kFirstSpawnMs;

const std::filesystem::path& kDataFolder = test::DataFolder();

// A point that no animal covers: on a shot frame it stays white.
constexpr Point kEmptySky = {512, 300};

bool WindowShown(Game& game) {
  SDL_Window* window = game.window().sdlWindow();
  return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0;
}
bool WindowFullScreen(Game& game) {
  SDL_Window* window = game.window().sdlWindow();
  return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

class WholeGameTest : public ::testing::Test {
 protected:
  void Play(bool trainingMode) {
    driver_ = std::make_unique<GameDriver>(trainingMode, kDataFolder);
    ASSERT_TRUE(driver_->Start());
    ASSERT_TRUE(driver_->Iterate());
  }
  GameDriver& d() { return *driver_; }
  const GameState& state() { return driver_->state(); }

  std::unique_ptr<GameDriver> driver_;
};

TEST_F(WholeGameTest, FirstFrameShowsTitleRifleAndSixCartridges) {
  ASSERT_NO_FATAL_FAILURE(Play(false));
  EXPECT_TRUE(WindowShown(d().game()));
  EXPECT_TRUE(WindowFullScreen(d().game()));
  EXPECT_TRUE(d().Shows(d().Sprite("Titre.bmp"), 250, 250));
  EXPECT_TRUE(d().Shows(d().Sprite("Cartouche.bmp"), 60, 750));
  EXPECT_FALSE(d().Shows(d().Sprite("Cartouche.bmp"), 70, 750));
  // The landscape at both probe points: an ordinary frame is never taken for a shot frame.
  EXPECT_NE(d().game().window().ReadPixel(1, 1), kWhite);
  EXPECT_NE(d().game().window().ReadPixel(1022, 766), kWhite);
  EXPECT_EQ(state().sampledColour, NO_SAMPLE);
}

TEST_F(WholeGameTest, HitWinsATrophyGivesTheCartridgeBackHidesTheAnimalAndBringsTheNextSooner) {
  ASSERT_NO_FATAL_FAILURE(Play(false));
  d().RunUntil(kFirstSpawnMs);
  const int species = state().target;
  ASSERT_GE(species, 1);
  EXPECT_GT(d().AnimalPixelsShown(species), 0);

  ASSERT_NO_FATAL_FAILURE(d().ShootAt(d().PointOnAnimal(species)));

  EXPECT_EQ(state().message, text::kHit);
  EXPECT_EQ(state().trophies[species], 1);
  EXPECT_EQ(state().ammo, 7);
  EXPECT_EQ(d().game().window().tmrGibier.Interval(), 9900);
  ASSERT_NO_FATAL_FAILURE(d().ParkRifle());
  EXPECT_EQ(d().AnimalPixelsShown(species), 0) << "the animal still shows after the hit";
  EXPECT_GT(d().RedTextPixels(), 0) << "no \"Touché\"";
  EXPECT_TRUE(d().Shows(d().Sprite("Cartouche.bmp"), 70, 750)) << "the seventh cartridge is not shown";
  EXPECT_FALSE(d().Shows(d().Sprite("Cartouche.bmp"), 80, 750));
}

TEST_F(WholeGameTest, MissShowsRateTheImpactAndOneCartridgeFewer) {
  ASSERT_NO_FATAL_FAILURE(Play(false));
  EXPECT_EQ(d().RedTextPixels(), 0);

  ASSERT_NO_FATAL_FAILURE(d().ShootAt(kEmptySky));

  EXPECT_EQ(state().message, text::kMiss);
  EXPECT_EQ(state().ammo, 5);
  EXPECT_EQ(d().game().window().tmrGibier.Interval(), 10000);
  ASSERT_NO_FATAL_FAILURE(d().ParkRifle());
  EXPECT_GT(d().RedTextPixels(), 0) << "no \"Raté\"";
  EXPECT_TRUE(d().Shows(d().Sprite("Impact.bmp"), kEmptySky.x, kEmptySky.y));
  EXPECT_TRUE(d().Shows(d().Sprite("Cartouche.bmp"), 50, 750));
  EXPECT_FALSE(d().Shows(d().Sprite("Cartouche.bmp"), 60, 750));
}

TEST_F(WholeGameTest, SixMissesEndTheGameWithTheTrophyBoard) {
  ASSERT_NO_FATAL_FAILURE(Play(false));
  for (int shot = 1; shot <= 6; ++shot) {
    ASSERT_NO_FATAL_FAILURE(d().ShootAt(kEmptySky));
    ASSERT_EQ(state().ammo, 6 - shot);
  }
  EXPECT_FALSE(state().gameOver) << "the game ends at the tick after the last cartridge is spent";
  d().NextFastTick();
  ASSERT_TRUE(state().gameOver);
  ASSERT_TRUE(d().Iterate());

  // The board: white, the red "Trophées:" and no trophy; nothing of the landscape or rifle.
  int notWhite = 0;
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      if (!test::kTextArea.Holds(x, y) && d().game().window().ReadPixel(x, y) != kWhite) ++notWhite;
    }
  }
  EXPECT_EQ(notWhite, 0);
  EXPECT_GT(d().RedTextPixels(), 0) << "no \"Trophées:\"";

  // The game stays over and the loop goes on until Escape; the rifle no longer fires.
  d().PressButton(kRightButton);
  d().PressButton(kLeftButton);
  EXPECT_TRUE(d().Iterate());
  EXPECT_FALSE(state().shotPending);
  d().RunUntil(2 * kFirstSpawnMs);
  EXPECT_TRUE(state().gameOver);
  EXPECT_EQ(state().ammo, 0);
}

TEST_F(WholeGameTest, TrainingNeverEndsAndAlwaysBringsTheDeer) {
  ASSERT_NO_FATAL_FAILURE(Play(true));
  d().RunUntil(kFirstSpawnMs);
  EXPECT_EQ(state().target, kDeer);
  for (int shot = 1; shot <= 8; ++shot) {
    ASSERT_NO_FATAL_FAILURE(d().ShootAt(kEmptySky));
    ASSERT_EQ(state().message, text::kMiss);
    ASSERT_EQ(state().ammo, 6);
  }
  ASSERT_NO_FATAL_FAILURE(d().ShootAt(d().PointOnAnimal(kDeer)));
  EXPECT_EQ(state().message, text::kHit);
  EXPECT_EQ(state().trophies[kDeer], 1);
  EXPECT_EQ(state().ammo, 6);

  // The next animals come, each the deer, and the held rifle stays held.
  for (int spawn = 1; spawn <= 3; ++spawn) {
    d().RunUntil(d().clock().NowMs() + kFirstSpawnMs);
    EXPECT_EQ(state().message, text::kNone) << "no animal came";
    EXPECT_EQ(state().target, kDeer);
    EXPECT_FALSE(state().roaming);
    EXPECT_FALSE(state().gameOver);
    EXPECT_EQ(state().ammo, 6);
  }
}

// A still game is not drawn again: what is on screen stays, and a frame is shown as soon as
// the game changes, or the window asks for its frame again (as when it is exposed).
TEST_F(WholeGameTest, AStillGameIsNotDrawnAgainUntilItChangesOrTheWindowAsks) {
  ASSERT_NO_FATAL_FAILURE(Play(false));
  const dd::Screen& screen = d().game().window().screen();
  auto frame = [&] {  // the frame on screen, every eighth pixel
    std::vector<std::uint16_t> pixels;
    for (int y = 0; y < kFrameHeight; y += 8)
      for (int x = 0; x < kFrameWidth; x += 8) pixels.push_back(d().Seen(x, y));
    return pixels;
  };
  // Input is taken by an iteration's event pump, after its present: the next one shows it.
  d().MoveMouse(300, 300);
  ASSERT_TRUE(d().Iterate());
  ASSERT_TRUE(d().Iterate());
  const std::uint64_t shown = screen.counts().shown;
  const auto before = frame();
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(d().Iterate());
  EXPECT_EQ(screen.counts().shown, shown);
  EXPECT_EQ(frame(), before);

  d().MoveMouse(600, 400);
  ASSERT_TRUE(d().Iterate());
  ASSERT_TRUE(d().Iterate());
  EXPECT_EQ(screen.counts().shown, shown + 1);
  EXPECT_NE(frame(), before) << "the rifle did not move on screen";

  d().game().window().screen().ShowAgain();
  ASSERT_TRUE(d().Iterate());
  EXPECT_EQ(screen.counts().shown, shown + 2);
}

TEST_F(WholeGameTest, EscapeEndsTheLoopWithinOneIterationAndGivesTheDisplayBack) {
  ASSERT_NO_FATAL_FAILURE(Play(false));
  d().NextFastTick();

  d().PressKey(SDLK_ESCAPE);
  EXPECT_FALSE(d().Iterate());
  d().game().ShutDown();

  EXPECT_TRUE(d().game().Ended());
  EXPECT_EQ(d().game().ExitStatus(), kExitSuccess);
  EXPECT_FALSE(WindowShown(d().game()));
  EXPECT_FALSE(WindowFullScreen(d().game()));
}

TEST_F(WholeGameTest, OtherKeysDoNothing) {
  ASSERT_NO_FATAL_FAILURE(Play(false));
  d().PressKey(SDLK_q);
  d().PressKey(SDLK_SPACE);
  EXPECT_TRUE(d().Iterate());
  EXPECT_TRUE(state().running);
}

TEST_F(WholeGameTest, ClosingTheWindowShutsDownFromInsideTheEventPump) {
  ASSERT_NO_FATAL_FAILURE(Play(false));
  d().RequestQuit();
  EXPECT_FALSE(d().Iterate());
  // ShutDown has already run: nothing of the loop may follow.
  EXPECT_TRUE(d().game().Ended());
  EXPECT_FALSE(state().running);
  EXPECT_EQ(d().game().backBuffer(), nullptr);
  EXPECT_FALSE(WindowShown(d().game()));
  EXPECT_FALSE(d().Iterate());
}

// A flood of queued input, as from a stuck device: the loop keeps drawing frames while it works
// through the flood, event by event in arrival order, and Escape behind it ends the game
// within a few frames.
TEST_F(WholeGameTest, EscapeBehindAFloodOfInputEndsTheGameWithinAFewFramesInOrder) {
  ASSERT_NO_FATAL_FAILURE(Play(false));
  const bool roamingBefore = state().roaming;
  const int aimXBefore = state().aimX, aimYBefore = state().aimY;
  constexpr int kMoves = 30000;  // each half of the flood: together nearly all SDL queues
  for (int i = 0; i < kMoves; ++i) d().MoveMouse(i % 1000, 100 + i % 7);
  d().MoveMouse(300, 200);
  d().PressButton(kRightButton);  // holds or releases the rifle where the first half left it
  for (int i = 0; i < kMoves; ++i) d().MoveMouse(i % 1000, 400 + i % 7);
  d().MoveMouse(600, 500);
  d().PressKey(SDLK_ESCAPE);

  int frames = 1;
  while (d().Iterate()) ++frames;
  EXPECT_LE(frames, 8) << "Escape waited behind the flood";
  std::printf("the flood of %d events took %d frames\n", 2 * kMoves + 4, frames);
  // Every event came, in order: the press saw the first half's last position, the mouse the
  // second half's.
  EXPECT_EQ(state().mouseX, 600);
  EXPECT_EQ(state().mouseY, 500);
  const Point aim = roamingBefore ? Point{300, 200} : Point{600, 500};
  EXPECT_EQ(state().roaming, !roamingBefore);
  EXPECT_EQ(state().aimX, aim.x) << "from " << aimXBefore << ", " << aimYBefore;
  EXPECT_EQ(state().aimY, aim.y);
}

// ---- Start-up failures ---------------------------------------------------------------------------

struct BrokenData {
  const char* name;
  const char* file;
  bool missing;  // else the file is there but is no picture
};
void PrintTo(const BrokenData& c, std::ostream* os) { *os << c.name; }

class StartUpFailureTest : public ::testing::TestWithParam<BrokenData> {};

TEST_P(StartUpFailureTest, EndsStartUpWithOneLineNamingThePictureAndGivesTheDisplayBack) {
  const BrokenData& c = GetParam();
  test::ScratchFolder data;
  std::filesystem::copy(kDataFolder, data.path(), std::filesystem::copy_options::recursive);
  const std::filesystem::path broken = data.path() / c.file;
  std::filesystem::remove(broken);
  if (!c.missing) std::ofstream(broken) << "BM not a picture";

  GameDriver driver(false, data.path());
  ::testing::internal::CaptureStderr();
  const bool started = driver.Start();
  const std::string errors = ::testing::internal::GetCapturedStderr();

  EXPECT_FALSE(started);
  EXPECT_EQ(driver.game().ExitStatus(), kExitStartFailure);
  EXPECT_TRUE(driver.game().Ended());
  EXPECT_FALSE(driver.state().running);
  EXPECT_FALSE(WindowShown(driver.game()));
  EXPECT_FALSE(WindowFullScreen(driver.game()));
  EXPECT_EQ(errors.rfind("Pelmora: cannot load picture \"" + std::string(c.file) + "\"", 0), 0u) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_EQ(errors.back(), '\n');
  EXPECT_FALSE(driver.Iterate()) << "the loop ran after a failed start";
}

INSTANTIATE_TEST_SUITE_P(Pictures, StartUpFailureTest,
                         ::testing::Values(BrokenData{"MissingDeer", "Cerf.bmp", true},
                                           BrokenData{"MissingLandscape", "Fond.bmp", true},
                                           BrokenData{"BrokenDuck", "Canard.bmp", false}),
                         [](const ::testing::TestParamInfo<BrokenData>& param) { return std::string(param.param.name); });

TEST(StartUpWithoutDisplayTest, EndsWithOneLineSayingSo) {
  const test::ScopedVariable noDisplay("SDL_VIDEODRIVER", "no-such-driver");
  GameDriver driver(true, kDataFolder);
  ::testing::internal::CaptureStderr();
  const bool started = driver.Start();
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(started);
  EXPECT_EQ(driver.game().ExitStatus(), kExitStartFailure);
  EXPECT_EQ(errors.rfind("Zazivuduzevi: cannot open the display", 0), 0u) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

}  // namespace
}  // namespace pelmora
