// What each frame shows, checked pixel by pixel against a frame painted by hand from plain
// coloured fixture sprites: the ordinary frame, the shot frame, the hit frame, the trophy
// board and every placement of the rifle.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "display/ComposeFrame.h"
#include "display/SpriteSet.h"
#include "game/TimesAndSizes.h"
#include "test_kit.h"
#include "platform/Clock.h"
#include "platform/DirectDraw.h"
#include "platform/GameWindow.h"

namespace pelmora {
namespace {

using test::Rgb;

constexpr int kWidth = kFrameWidth;
constexpr int kHeight = kFrameHeight;

// One plain rectangle per sprite, each in its own colour; a white square at the centre
// (`hole`) must show what lies beneath.
struct FixtureSprite {
  int w;
  int h;
  Colour colour;
  int hole;
};
constexpr FixtureSprite kFixtures[] = {
    {kWidth, kHeight, Rgb(40, 120, 56), 0},  // Fond.bmp
    {120, 40, Rgb(200, 0, 0), 0},      // Fusil.bmp
    {100, 40, Rgb(0, 0, 200), 0},      // Fusil Droite.bmp
    {120, 50, Rgb(200, 200, 0), 0},    // Fusil Bas.bmp
    {40, 30, Rgb(200, 0, 200), 0},     // Fusil Droite Bas.bmp
    {31, 31, Rgb(0, 0, 0), 11},        // Viseur.bmp
    {10, 10, Rgb(96, 48, 0), 0},       // Impact.bmp
    {8, 16, Rgb(224, 160, 0), 0},      // Cartouche.bmp
    {300, 100, Rgb(64, 0, 128), 20},   // Titre.bmp
    {30, 20, Rgb(8, 16, 24), 0},       // Aigle.bmp
    {30, 20, Rgb(16, 32, 48), 0},      // Castor.bmp
    {30, 20, Rgb(136, 72, 16), 0},     // Cerf.bmp
    {30, 20, Rgb(32, 64, 96), 0},      // Ecureuil.bmp
    {30, 20, Rgb(48, 96, 144), 0},     // Lapin.bmp
    {30, 20, Rgb(64, 128, 192), 0},    // Loup.bmp
    {30, 20, Rgb(80, 160, 240), 0},    // Marmotte.bmp
    {30, 20, Rgb(96, 192, 8), 0},      // Perdrix.bmp
    {30, 20, Rgb(112, 224, 56), 0},    // Renard.bmp
    {30, 20, Rgb(128, 8, 104), 0},     // Canard.bmp
};
static_assert(std::size(kFixtures) == kSpriteCount);

const FixtureSprite& Fixture(SpriteId id) { return kFixtures[static_cast<std::size_t>(id)]; }
const FixtureSprite& AnimalFixture(int species) {
  return kFixtures[static_cast<std::size_t>(SpriteId::kFirstAnimal) + static_cast<std::size_t>(species - 1)];
}

// The frame the player should see, painted by hand. Paint() insists that the sprite lies
// wholly inside: a case lists only what is drawn.
class ExpectedFrame {
 public:
  explicit ExpectedFrame(Colour fill = kWhite) : pixels_(kWidth * kHeight, fill) {}

  void Paint(const FixtureSprite& sprite, int x, int y) {
    ASSERT_TRUE(x >= 0 && y >= 0 && x + sprite.w <= kWidth && y + sprite.h <= kHeight)
        << "the case expects a sprite that does not fit at (" << x << ", " << y << ")";
    const int holeLeft = (sprite.w - sprite.hole) / 2, holeTop = (sprite.h - sprite.hole) / 2;
    for (int j = 0; j < sprite.h; ++j) {
      for (int i = 0; i < sprite.w; ++i) {
        const bool inHole = i >= holeLeft && i < holeLeft + sprite.hole && j >= holeTop && j < holeTop + sprite.hole;
        if (!inHole) pixels_[static_cast<std::size_t>((y + j) * kWidth + x + i)] = sprite.colour;
      }
    }
  }
  void Paint(SpriteId id, int x, int y) { Paint(Fixture(id), x, y); }

  Colour At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * kWidth + x)]; }

 private:
  std::vector<Colour> pixels_;
};

// A rectangle [left, right) x [top, bottom) where text may stand.
struct TextBox {
  int left, top, right, bottom;
  bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};
// The game's text box: room enough for the longest text, "Trophées:".
constexpr TextBox kTextBox = {kTextLeft, kTextTop, kTextLeft + kTextWidth, kTextTop + kTextHeight};

class ComposeFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new test::ScratchFolder();
    for (std::size_t i = 0; i < kSpriteCount; ++i) {
      const FixtureSprite& f = kFixtures[i];
      test::WriteSolidBmp(folder_->path() / std::string(kSpriteFiles[i]), f.w, f.h, f.colour, f.hole);
    }
    clock_ = new ManualClock();
    window_ = new GameWindow(*clock_, events_);  // the window's font draws the texts
    ASSERT_NE(window_->hWnd(), nullptr) << window_->LoadError();
    dd::DirectX7 directX;
    ASSERT_EQ(directX.DirectDrawCreate("", directDraw_), dd::DD_OK) << directX.LastError();
    const dd::SurfaceDesc backDesc = {dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT, dd::DDSCAPS_OFFSCREENPLAIN,
                                      kWidth, kHeight};
    ASSERT_EQ(directDraw_->CreateSurface(backDesc, backBuffer_), dd::DD_OK) << directDraw_->LastError();
    sprites_ = new SpriteSet();
    test::CurrentFolder in(folder_->path());
    std::string failure;
    ASSERT_TRUE(LoadSprites(*directDraw_, *sprites_, failure)) << failure;
  }

  static void TearDownTestSuite() {
    delete sprites_;
    backBuffer_.reset();
    directDraw_.reset();
    delete window_;
    delete clock_;
    delete folder_;
  }

  // A game as InitGameState leaves it, with the title already gone.
  static GameState Playing() {
    GameState state;
    InitGameState(state, false);
    state.running = true;
    state.titleVisible = false;
    return state;
  }

  static void Compose(const GameState& state) {
    ComposeFrame(state, *backBuffer_, *sprites_, window_->font());
  }

  // Compares the composed frame with `expected` at the screen's precision. Inside `text`
  // (when given) a pixel may also be red, and at least some must be: the letters, drawn
  // transparent, starting near the box's top-left corner.
  static void ExpectFrame(const ExpectedFrame& expected, std::optional<TextBox> text = std::nullopt) {
    int wrong = 0;
    int redPixels = 0, redLeft = kWidth, redTop = kHeight;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Colour seen = backBuffer_->GetPixel(x, y);
        if (text && text->Holds(x, y) && seen == kRed) {
          ++redPixels;
          redLeft = std::min(redLeft, x);
          redTop = std::min(redTop, y);
          continue;
        }
        if (!test::Same565(seen, expected.At(x, y)) && ++wrong <= 5) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): 0x" << std::hex << seen << ", expected 0x"
                        << expected.At(x, y);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "pixels that differ from the expected frame";
    if (text) {
      EXPECT_GT(redPixels, 200) << "no red text in the text box";
      EXPECT_LE(redLeft, text->left + 6);
      EXPECT_LE(redTop, text->top + 14);
    }
  }

  static void ExpectNoRed() {
    for (int y = kTextBox.top; y < kTextBox.bottom; ++y) {
      for (int x = kTextBox.left; x < kTextBox.right; ++x) {
        ASSERT_NE(backBuffer_->GetPixel(x, y), kRed) << "red at (" << x << ", " << y << ")";
      }
    }
  }

  static inline test::ScratchFolder* folder_ = nullptr;
  static inline ManualClock* clock_ = nullptr;
  static inline WindowEvents events_;
  static inline GameWindow* window_ = nullptr;
  static inline std::unique_ptr<dd::DirectDraw7> directDraw_;
  static inline std::unique_ptr<dd::DirectDrawSurface7> backBuffer_;
  static inline SpriteSet* sprites_ = nullptr;
};

TEST_F(ComposeFrameTest, FirstFrameShowsLandscapeTitleRifleAtOriginAndSixCartridges) {
  GameState state;
  InitGameState(state, false);

  Compose(state);

  // No animal before the first spawn; the crosshair at (87, -16) would reach above the top.
  ExpectedFrame expected(Fixture(SpriteId::kBackground).colour);
  expected.Paint(SpriteId::kGun, 0, 0);
  for (int i = 1; i <= 6; ++i) expected.Paint(SpriteId::kCartridge, 10 * i, 750);
  expected.Paint(SpriteId::kTitle, 250, 250);
  ExpectFrame(expected);
}

TEST_F(ComposeFrameTest, OrdinaryFrameStacksAnimalImpactCrosshairRifleCartridgesMessageAndTitle) {
  GameState state = Playing();
  state.target = kDeer;
  state.aimX = 300, state.aimY = 200;
  state.swayX = 2, state.swayY = -3;
  state.impactVisible = true;
  state.impactX = 590, state.impactY = 440;  // on the deer, under the mark
  state.message = text::kMiss;
  state.ammo = 5;
  state.titleVisible = true;

  Compose(state);

  ExpectedFrame expected(Fixture(SpriteId::kBackground).colour);
  expected.Paint(AnimalFixture(kDeer), 583, 436);
  expected.Paint(SpriteId::kImpact, 590, 440);
  expected.Paint(SpriteId::kCrosshair, 300 + 2 + 87, 200 - 3 - 16);
  expected.Paint(SpriteId::kGun, 300, 200);
  for (int i = 1; i <= 5; ++i) expected.Paint(SpriteId::kCartridge, 10 * i, 750);
  expected.Paint(SpriteId::kTitle, 250, 250);
  ExpectFrame(expected, kTextBox);
}

TEST_F(ComposeFrameTest, ShotFrameIsWhiteButForTheAnimalAndTheCartridgeRow) {
  GameState state = Playing();
  state.target = kEagle;
  state.roaming = false;
  state.aimX = 400, state.aimY = 100;
  state.shotPending = true;
  state.impactVisible = true;
  state.impactX = 480, state.impactY = 45;
  state.ammo = 3;

  Compose(state);

  ExpectedFrame expected;
  expected.Paint(AnimalFixture(kEagle), 478, 43);
  for (int i = 1; i <= 3; ++i) expected.Paint(SpriteId::kCartridge, 10 * i, 750);
  ExpectFrame(expected);
  EXPECT_EQ(backBuffer_->GetPixel(1, 1), kWhite);
  EXPECT_EQ(backBuffer_->GetPixel(1022, 766), kWhite);
}

TEST_F(ComposeFrameTest, HitHidesTheAnimalAndShowsTouche) {
  GameState state = Playing();
  state.target = kDeer;
  state.roaming = false;
  state.aimX = 480, state.aimY = 440;
  state.impactVisible = true;
  state.impactX = 590, state.impactY = 440;
  state.message = text::kHit;
  state.ammo = 7;

  Compose(state);

  ExpectedFrame expected(Fixture(SpriteId::kBackground).colour);
  expected.Paint(SpriteId::kImpact, 590, 440);
  expected.Paint(SpriteId::kCrosshair, 480 + 87, 440 - 16);
  expected.Paint(SpriteId::kGun, 480, 440);
  for (int i = 1; i <= 7; ++i) expected.Paint(SpriteId::kCartridge, 10 * i, 750);
  ExpectFrame(expected, kTextBox);
}

TEST_F(ComposeFrameTest, NoMessageBeforeAnyShotAndNoneOnTheShotFrame) {
  GameState state = Playing();
  state.message = text::kMiss;  // impactVisible is false: the message is not shown
  Compose(state);
  ExpectNoRed();

  state.shotPending = true;  // a shot clears the message; the shot frame shows no text
  state.impactVisible = true;
  state.message = text::kNone;
  Compose(state);
  ExpectNoRed();
}

TEST_F(ComposeFrameTest, CartridgesThatReachPastTheRightEdgeAreLeftOut) {
  GameState state = Playing();
  state.ammo = 150;

  Compose(state);

  ExpectedFrame expected(Fixture(SpriteId::kBackground).colour);
  expected.Paint(SpriteId::kGun, 0, 0);
  // Cartridge i stands at x = 10 i and is 8 wide: the last that fits is i = 101 (x = 1010).
  for (int i = 1; i <= 101; ++i) expected.Paint(SpriteId::kCartridge, 10 * i, 750);
  ExpectFrame(expected);
}

TEST_F(ComposeFrameTest, TrophyBoardShowsOnePicturePerKillOnWhite) {
  GameState state = Playing();
  state.gameOver = true;
  state.ammo = 0;
  state.target = kDeer;  // not drawn while the game is over
  state.impactVisible = true;
  state.message = text::kMiss;  // nor is the last message: the board's title stands there
  state.titleVisible = true;    // the title still covers the board when no press came
  state.trophies[kEagle] = 2;
  state.trophies[kSquirrel] = 1;
  state.trophies[kRabbit] = 3;
  state.trophies[kMarmot] = 1;
  state.trophies[kDuck] = 30;  // more than a row holds

  Compose(state);

  ExpectedFrame expected;
  const auto row = [&](int species, int count, int y) {
    for (int j = 1; j <= count; ++j) expected.Paint(AnimalFixture(species), 40 * j - 30, y);
  };
  row(kEagle, 2, 70);
  row(kSquirrel, 1, 320);
  row(kRabbit, 3, 370);
  row(kMarmot, 1, 510);
  row(kDuck, 25, 700);  // picture 25 at x = 970 is the last that fits in 1024
  expected.Paint(SpriteId::kTitle, 250, 250);
  ExpectFrame(expected, kTextBox);
}

// ---- The rifle --------------------------------------------------------------------------------

struct Draw {
  SpriteId sprite;
  int x;
  int y;
};

struct RifleCase {
  const char* name;
  Point aim;
  std::vector<Draw> rifle;            // every attempt that fits, in drawing order
  std::optional<Point> crosshair;     // where the crosshair shows, if it fits
};

void PrintTo(const RifleCase& c, std::ostream* os) { *os << c.name; }

class RiflePlacementTest : public ComposeFrameTest, public ::testing::WithParamInterface<RifleCase> {};

TEST_P(RiflePlacementTest, RifleAndCrosshairStandWhereTheAimPutsThem) {
  const RifleCase& c = GetParam();
  GameState state = Playing();
  state.ammo = 0;
  state.aimX = c.aim.x, state.aimY = c.aim.y;

  Compose(state);

  ExpectedFrame expected(Fixture(SpriteId::kBackground).colour);
  if (c.crosshair) expected.Paint(SpriteId::kCrosshair, c.crosshair->x, c.crosshair->y);
  for (const Draw& d : c.rifle) expected.Paint(d.sprite, d.x, d.y);
  ExpectFrame(expected);
}

// Fixture sizes: gun 120 x 40, gunRight 100 x 40, gunLow 120 x 50, gunRightLow 40 x 30,
// crosshair 31 x 31 at the aim plus (87, -16).
INSTANTIATE_TEST_SUITE_P(
    Placements, RiflePlacementTest,
    ::testing::Values(
        RifleCase{"AtOriginNoCrosshair", {0, 0}, {{SpriteId::kGun, 0, 0}}, std::nullopt},
        RifleCase{"OrdinaryCorner", {781, 524}, {{SpriteId::kGun, 781, 524}}, Point{868, 508}},
        RifleCase{"RightBandAtAim", {800, 100}, {{SpriteId::kGunRight, 800, 100}}, Point{887, 84}},
        RifleCase{"RightBandClamped", {900, 300}, {{SpriteId::kGunRight, 870, 300}}, Point{987, 284}},
        RifleCase{"BottomBandAtAim", {700, 600}, {{SpriteId::kGunLow, 700, 600}}, Point{787, 584}},
        RifleCase{"BottomBandClamped", {600, 700}, {{SpriteId::kGunLow, 600, 686}}, Point{687, 684}},
        RifleCase{"CornerAtAim", {782, 600}, {{SpriteId::kGunRightLow, 782, 600}}, Point{869, 584}},
        RifleCase{"CornerRowsFiveAndSeven",
                  {900, 525},
                  {{SpriteId::kGunRightLow, 900, 525}, {SpriteId::kGunRightLow, 870, 525}},
                  Point{987, 509}},
        RifleCase{"CornerAllFourRows",
                  {900, 700},
                  {{SpriteId::kGunRightLow, 900, 700},
                   {SpriteId::kGunRightLow, 900, 686},
                   {SpriteId::kGunRightLow, 870, 700},
                   {SpriteId::kGunRightLow, 870, 686}},
                  Point{987, 684}},
        RifleCase{"FarCornerOnlyTheClampedFits", {1000, 760}, {{SpriteId::kGunRightLow, 870, 686}}, std::nullopt}),
    [](const ::testing::TestParamInfo<RifleCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace pelmora
