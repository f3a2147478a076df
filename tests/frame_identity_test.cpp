// The frames the game composes and presents are, pixel for pixel, the frames of a plain
// layer-by-layer composition: a white fill, then each picture with its white left out
// (whole or not at all), then the text as it must look (text_looks.h), all with
// straightforward SDL calls on plain 16-bit surfaces. Checked for the first frame, the ordinary frame after a miss and after a hit,
// the shot frame and a full trophy board; on the built pictures, and on them with white
// patches in the landscape (where the fill must show through). Checked where it counts:
// the primary surface the shot is judged from, and the window's own pixels.
//
// A frame identical to the one on screen is not shown again, and a changed one shows whole
// however little changed.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/ComposeFrame.h"
#include "display/Display.h"
#include "display/SpriteSet.h"
#include "test_kit.h"
#include "game/Rules.h"
#include "platform/Clock.h"
#include "platform/DirectDraw.h"
#include "platform/GameWindow.h"
#include "platform/Screen.h"
#include "text_looks.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

const fs::path& kDataFolder = test::DataFolder();
constexpr dd::Rect kWholeScreen = {0, 0, dd::kScreenWidth, dd::kScreenHeight};

// White patches painted into the landscape of the second picture set, clear of the two
// probe points and of the animals' places.
constexpr SDL_Rect kLandscapeHoles[] = {{100, 100, 40, 40}, {600, 300, 64, 8}, {0, 400, 3, 3}};

// Layer offsets and places of a frame.
constexpr Point kTextPlace = {10, 0};
constexpr Point kTitlePlace = {250, 250};
constexpr int kCartridgeSpacing = 10, kCartridgeRowY = 750;
constexpr int kTrophySpacingX = 40, kTrophyIndentX = 30, kTrophyRowHeight = 70;
constexpr PerSpecies<int> kTrophyRowOffset = {0, 0, 0, 0, 40, 20, 0, 20, 0, 0, 0};
// Inside this area the rifle is `gun` at the aim; the cases keep the aim there.
constexpr int kOrdinaryMaxX = 781, kOrdinaryMaxY = 524;

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The frame composed the plain way, from its own copy of the pictures.
class PlainComposer {
 public:
  explicit PlainComposer(const fs::path& folder) {
    for (std::string_view file : kSpriteFiles) {
      SurfacePtr loaded(SDL_LoadBMP((folder / file).string().c_str()));
      if (!loaded) throw std::runtime_error("cannot load " + std::string(file));
      SurfacePtr plain(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB565, 0));
      SDL_SetColorKey(plain.get(), SDL_TRUE, SDL_MapRGB(plain->format, 255, 255, 255));
      sprites_.push_back(std::move(plain));
    }
    // Each text as its look: red letters on a keyed background.
    for (const test::TextLook& look : test::kTextLooks) {
      const auto width = static_cast<int>(look.rows.find('\n'));
      const auto height = static_cast<int>((look.rows.size() + 1) / static_cast<std::size_t>(width + 1));
      SurfacePtr letters(SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565));
      const Uint32 key = SDL_MapRGB(letters->format, 0, 0, 0), red = SDL_MapRGB(letters->format, 255, 0, 0);
      SDL_FillRect(letters.get(), nullptr, key);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          SDL_Rect pixel = {x, y, 1, 1};
          if (look.rows[static_cast<std::size_t>(y * (width + 1) + x)] == '#') SDL_FillRect(letters.get(), &pixel, red);
        }
      }
      SDL_SetColorKey(letters.get(), SDL_TRUE, key);
      texts_.emplace_back(look.utf8, std::move(letters));
    }
  }

  // The layer table, layer by layer.
  SurfacePtr Compose(const GameState& s) {
    frame_.reset(SDL_CreateRGBSurfaceWithFormat(0, dd::kScreenWidth, dd::kScreenHeight, 16, SDL_PIXELFORMAT_RGB565));
    const bool notShot = !s.shotPending, playing = !s.gameOver;
    SDL_FillRect(frame_.get(), nullptr, SDL_MapRGB(frame_->format, 255, 255, 255));
    if (notShot && playing) Blit(SpriteId::kBackground, 0, 0);
    if (playing && s.message != text::kHit && s.target >= 1 && s.target <= kSpeciesCount) {
      BlitAnimal(s.target, s.targetX[s.target], s.targetY[s.target]);
    }
    if (notShot && s.impactVisible && playing) Blit(SpriteId::kImpact, s.impactX, s.impactY);
    if (notShot && playing) {
      Blit(SpriteId::kCrosshair, s.aimX + s.swayX + kCrosshairOffset.x, s.aimY + s.swayY + kCrosshairOffset.y);
      Blit(SpriteId::kGun, s.aimX, s.aimY);
    }
    for (int i = 1; i <= s.ammo; ++i) Blit(SpriteId::kCartridge, kCartridgeSpacing * i, kCartridgeRowY);
    if (s.impactVisible && playing && !s.message.empty()) Text(s.message, kTextPlace);
    if (s.gameOver) {
      Text(text::kTrophies, kTextPlace);
      for (int species = 1; species <= kSpeciesCount; ++species) {
        for (int j = 1; j <= s.trophies[species]; ++j) {
          BlitAnimal(species, kTrophySpacingX * j - kTrophyIndentX,
                     kTrophyRowHeight * species + kTrophyRowOffset[species]);
        }
      }
    }
    if (s.titleVisible) Blit(SpriteId::kTitle, kTitlePlace.x, kTitlePlace.y);
    return std::move(frame_);
  }

  int AnimalWidth(int species) const { return Animal(species)->w; }

 private:
  SDL_Surface* Animal(int species) const {
    return sprites_[static_cast<std::size_t>(SpriteId::kFirstAnimal) + static_cast<std::size_t>(species - 1)].get();
  }
  void Blit(SpriteId id, int x, int y) { BlitWhole(sprites_[static_cast<std::size_t>(id)].get(), x, y); }
  void BlitAnimal(int species, int x, int y) { BlitWhole(Animal(species), x, y); }
  // All or nothing: a picture that does not lie wholly inside the frame is left out.
  void BlitWhole(SDL_Surface* sprite, int x, int y) {
    if (x < 0 || y < 0 || x + sprite->w > frame_->w || y + sprite->h > frame_->h) return;
    SDL_Rect to = {x, y, sprite->w, sprite->h};
    SDL_BlitSurface(sprite, nullptr, frame_.get(), &to);
  }
  void Text(std::string_view utf8, Point at) {
    const auto found = std::find_if(texts_.begin(), texts_.end(), [&](const auto& text) { return text.first == utf8; });
    ASSERT_NE(found, texts_.end()) << "no look for " << utf8;
    SDL_Rect to = {at.x, at.y, found->second->w, found->second->h};
    SDL_BlitSurface(found->second.get(), nullptr, frame_.get(), &to);
  }

  std::vector<SurfacePtr> sprites_;
  std::vector<std::pair<std::string_view, SurfacePtr>> texts_;
  SurfacePtr frame_;
};

// How many pixels of two 1024 x 768 RGB565 images differ, and where the first one is.
std::string Differences(const SDL_Surface* seen, const SDL_Surface* expected) {
  int count = 0;
  std::string first;
  for (int y = 0; y < expected->h; ++y) {
    const auto* a = reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(seen->pixels) + y * seen->pitch);
    const auto* b =
        reinterpret_cast<const std::uint16_t*>(static_cast<const std::uint8_t*>(expected->pixels) + y * expected->pitch);
    for (int x = 0; x < expected->w; ++x) {
      if (a[x] == b[x]) continue;
      if (count++ == 0) first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  return count == 0 ? "" : std::to_string(count) + " pixels differ;" + first;
}

// The window's own pixels against the plain frame converted into the window's format.
std::string WindowDifferences(GameWindow& window, const SDL_Surface* expected) {
  SDL_Renderer* renderer = SDL_GetRenderer(window.sdlWindow());
  if (renderer == nullptr) return "the window has no renderer";
  const std::uint32_t format = SDL_GetWindowPixelFormat(window.sdlWindow());
  constexpr int kPitch = dd::kScreenWidth * 4;
  std::vector<std::uint32_t> seen(static_cast<std::size_t>(dd::kScreenWidth) * dd::kScreenHeight);
  std::vector<std::uint32_t> wanted(seen.size());
  if (SDL_RenderReadPixels(renderer, nullptr, format, seen.data(), kPitch) != 0) return SDL_GetError();
  SDL_ConvertPixels(dd::kScreenWidth, dd::kScreenHeight, SDL_PIXELFORMAT_RGB565, expected->pixels, expected->pitch,
                    format, wanted.data(), kPitch);
  // Only the colour bits count: what an unused byte holds is nobody's business.
  int bits = 0;
  Uint32 r = 0, g = 0, b = 0, a = 0;
  SDL_PixelFormatEnumToMasks(format, &bits, &r, &g, &b, &a);
  const std::uint32_t colourBits = r | g | b;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    if (((seen[i] ^ wanted[i]) & colourBits) != 0) {
      return "the window differs first at (" + std::to_string(i % dd::kScreenWidth) + ", " +
             std::to_string(i / dd::kScreenWidth) + ")";
    }
  }
  return "";
}

// The display taken on a window as start-up takes it, with the sprite set read from a folder.
class Rig {
 public:
  explicit Rig(const fs::path& folder) : folder_(folder), window_(clock_, events_) {
    Display::Failure failure;
    if (!display_.Open(window_, &sprites_, failure)) {
      throw std::runtime_error("cannot take the display: " + failure.what + ": " + failure.reason);
    }
    window_.Show();
  }

  dd::HRESULT ComposeAndPresent(const GameState& state) {
    const dd::HRESULT composed = Compose(state);
    if (dd::Failed(composed)) return composed;
    return Present();
  }
  // Composes into the back buffer; a layer left out for not fitting is no failure here.
  dd::HRESULT Compose(const GameState& state) {
    const dd::HRESULT composed = ComposeFrame(state, *display_.backBuffer, sprites_, window_.font());
    return composed == dd::ERR_NOTINSIDE ? dd::DD_OK : composed;
  }
  // What the shot is judged from: the presented primary surface.
  const SDL_Surface* Presented() { return window_.screen().primary(); }
  // Presents the back buffer as it stands.
  dd::HRESULT Present() { return display_.primary->Blt(&kWholeScreen, *display_.backBuffer, nullptr, dd::DDBLT_WAIT); }
  GameWindow& window() { return window_; }
  dd::DirectDrawSurface7& primary() { return *display_.primary; }
  dd::DirectDrawSurface7& back() { return *display_.backBuffer; }
  const dd::Screen::Counts& counts() { return window_.screen().counts(); }

 private:
  test::CurrentFolder folder_;
  ManualClock clock_;
  WindowEvents events_;
  GameWindow window_;
  SpriteSet sprites_;
  Display display_;
};

// ---- The frames ----

GameState Playing() {
  GameState s;
  InitGameState(s, true);
  s.titleVisible = false;
  s.roaming = false;
  s.target = kDeer;
  s.aimX = 300, s.aimY = 200;
  s.swayX = 3, s.swayY = -2;
  return s;
}
GameState FirstFrame() {
  GameState s;
  InitGameState(s, false);
  return s;
}
GameState AfterMiss() {
  GameState s = Playing();
  s.impactVisible = true;
  s.impactX = 402, s.impactY = 190;
  s.message = text::kMiss;
  return s;
}
GameState AfterHit() {
  GameState s = AfterMiss();
  s.message = text::kHit;
  s.aimX = 700, s.aimY = 480;  // the rifle over the deer's place, which now shows the landscape
  return s;
}
GameState ShotFrame() {
  GameState s = AfterMiss();
  s.shotPending = true;
  s.message = text::kNone;
  return s;
}
GameState FullBoard(const PlainComposer& plain) {
  GameState s = AfterMiss();
  s.gameOver = true;
  s.ammo = 0;
  for (int species = 1; species <= kSpeciesCount; ++species) {
    // One more than fits: the last picture of every row is left out.
    const int fit = (dd::kScreenWidth + kTrophyIndentX - plain.AnimalWidth(species)) / kTrophySpacingX;
    s.trophies[species] = static_cast<std::int16_t>(fit + 1);
  }
  return s;
}

struct FrameCase {
  const char* name;
  std::function<GameState(const PlainComposer&)> make;
};
const FrameCase kFrames[] = {
    {"first frame", [](const PlainComposer&) { return FirstFrame(); }},
    {"ordinary frame after a miss", [](const PlainComposer&) { return AfterMiss(); }},
    {"ordinary frame after a hit", [](const PlainComposer&) { return AfterHit(); }},
    {"shot frame", [](const PlainComposer&) { return ShotFrame(); }},
    {"full trophy board", FullBoard},
};

// The built pictures, or a copy of them whose landscape has white patches.
enum class Pictures { kBuilt, kLandscapeWithWhite };

class FrameIdentityTest : public ::testing::TestWithParam<Pictures> {
 protected:
  void SetUp() override {
    folder_ = kDataFolder;
    if (GetParam() == Pictures::kLandscapeWithWhite) {
      scratch_ = std::make_unique<test::ScratchFolder>();
      folder_ = scratch_->path();
      for (std::string_view file : kSpriteFiles) fs::copy_file(kDataFolder / file, folder_ / file);
      SurfacePtr landscape(SDL_LoadBMP((folder_ / "Fond.bmp").string().c_str()));
      ASSERT_TRUE(landscape);
      for (const SDL_Rect& hole : kLandscapeHoles) {
        SDL_FillRect(landscape.get(), &hole, SDL_MapRGB(landscape->format, 255, 255, 255));
      }
      ASSERT_EQ(SDL_SaveBMP(landscape.get(), (folder_ / "Fond.bmp").string().c_str()), 0);
    }
    display_ = std::make_unique<Rig>(folder_);
    plain_ = std::make_unique<PlainComposer>(folder_);
  }

  std::unique_ptr<test::ScratchFolder> scratch_;
  fs::path folder_;
  std::unique_ptr<Rig> display_;
  std::unique_ptr<PlainComposer> plain_;
};

TEST_P(FrameIdentityTest, PresentedFramesAreThePlainLayerByLayerFrames) {
  for (const FrameCase& frame : kFrames) {
    SCOPED_TRACE(frame.name);
    const GameState state = frame.make(*plain_);
    ASSERT_TRUE(state.aimX <= kOrdinaryMaxX && state.aimY <= kOrdinaryMaxY);
    SurfacePtr expected = plain_->Compose(state);
    ASSERT_EQ(display_->ComposeAndPresent(state), dd::DD_OK);
    EXPECT_EQ(Differences(display_->Presented(), expected.get()), "");
    EXPECT_EQ(WindowDifferences(display_->window(), expected.get()), "");
    // The shot is judged by reading the window back: it reads the presented frame.
    for (Point p : {Point{1, 1}, Point{1022, 766}, Point{state.impactX, state.impactY}}) {
      EXPECT_EQ(display_->window().ReadPixel(p.x, p.y), dd::ReadRgb565(expected.get(), p.x, p.y));
    }
  }
}

// While the device is lost nothing is presented and the window keeps showing the last frame;
// once restored, the next present shows the new frame whole.
TEST_P(FrameIdentityTest, LostDeviceKeepsTheLastFrameUntilRestored) {
  const GameState ordinary = AfterMiss(), shot = ShotFrame();
  SurfacePtr ordinaryFrame = plain_->Compose(ordinary);
  SurfacePtr shotFrame = plain_->Compose(shot);
  ASSERT_EQ(display_->ComposeAndPresent(ordinary), dd::DD_OK);

  display_->window().screen().MarkLost();
  EXPECT_EQ(display_->ComposeAndPresent(shot), dd::DDERR_SURFACELOST);
  EXPECT_EQ(Differences(display_->Presented(), ordinaryFrame.get()), "");
  EXPECT_EQ(display_->window().ReadPixel(1, 1), dd::ReadRgb565(ordinaryFrame.get(), 1, 1));

  ASSERT_EQ(display_->primary().Restore(), dd::DD_OK);
  ASSERT_EQ(display_->ComposeAndPresent(shot), dd::DD_OK);
  EXPECT_EQ(Differences(display_->Presented(), shotFrame.get()), "");
  EXPECT_EQ(WindowDifferences(display_->window(), shotFrame.get()), "");
}

// A frame identical to the one on screen reaches the primary but is not shown again. One
// that differs in a single pixel, at either end or in the middle, is shown, and so is the same
// frame after the primary was drawn on or the window exposed; the window then holds exactly
// the frame.
TEST_P(FrameIdentityTest, OnlyAChangedFrameIsShownAndTheWindowHoldsItWhole) {
  Rig& d = *display_;
  const GameState ordinary = AfterMiss();
  SurfacePtr plain = plain_->Compose(ordinary);
  ASSERT_EQ(d.ComposeAndPresent(ordinary), dd::DD_OK);
  dd::Screen::Counts before = d.counts();
  ASSERT_EQ(d.ComposeAndPresent(ordinary), dd::DD_OK);
  EXPECT_EQ(d.counts().shown, before.shown);
  EXPECT_EQ(d.counts().unchanged, before.unchanged + 1);
  EXPECT_EQ(Differences(d.Presented(), plain.get()), "");
  EXPECT_EQ(WindowDifferences(d.window(), plain.get()), "");

  constexpr Colour kMark = 0x00FF00;
  struct Change {
    const char* name;
    std::function<void()> make;  // after the ordinary frame is composed or presented
  };
  const dd::Rect kPixels[] = {{0, 0, 1, 1}, {1023, 767, 1024, 768}, {512, 400, 513, 401}, {901, 100, 902, 101},
                              {102, 600, 103, 601}};
  const Change kChanges[] = {
      {"first pixel", [&] { d.back().BltColorFill(&kPixels[0], kMark); }},
      {"last pixel", [&] { d.back().BltColorFill(&kPixels[1], kMark); }},
      {"a middle pixel", [&] { d.back().BltColorFill(&kPixels[2], kMark); }},
      {"two pixels, the lower one further left", [&] {
         d.back().BltColorFill(&kPixels[3], kMark);
         d.back().BltColorFill(&kPixels[4], kMark);
       }},
      {"the window exposed", [&] {
         SDL_Event exposed{};
         exposed.type = SDL_WINDOWEVENT;
         exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
         exposed.window.windowID = SDL_GetWindowID(d.window().sdlWindow());
         SDL_PushEvent(&exposed);
         d.window().DoEvents();
       }},
  };
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.name);
    ASSERT_EQ(d.ComposeAndPresent(ordinary), dd::DD_OK);  // on screen: the plain frame
    ASSERT_EQ(d.Compose(ordinary), dd::DD_OK);
    change.make();
    SurfacePtr expected(SDL_ConvertSurface(d.back().sdl(), d.back().sdl()->format, 0));
    before = d.counts();
    ASSERT_EQ(d.Present(), dd::DD_OK);
    EXPECT_EQ(d.counts().shown, before.shown + 1);
    EXPECT_EQ(Differences(d.Presented(), expected.get()), "");
    EXPECT_EQ(WindowDifferences(d.window(), expected.get()), "");
  }

  // Drawn straight onto the primary: the same frame presented again is shown again.
  ASSERT_EQ(d.ComposeAndPresent(ordinary), dd::DD_OK);
  ASSERT_EQ(d.primary().BltColorFill(&kPixels[2], kMark), dd::DD_OK);
  before = d.counts();
  ASSERT_EQ(d.ComposeAndPresent(ordinary), dd::DD_OK);
  EXPECT_EQ(d.counts().shown, before.shown + 1);
  EXPECT_EQ(WindowDifferences(d.window(), plain.get()), "");
}

INSTANTIATE_TEST_SUITE_P(Pictures, FrameIdentityTest,
                         ::testing::Values(Pictures::kBuilt, Pictures::kLandscapeWithWhite),
                         [](const ::testing::TestParamInfo<Pictures>& param) {
                           return param.param == Pictures::kBuilt ? std::string("Built")
                                                                 : std::string("LandscapeWithWhite");
                         });

}  // namespace
}  // namespace pelmora
