// The display layer over the emulated screen, headless: surfaces, colour keys, the
// all-or-nothing blit, 16-bit colour, text, loading pictures, presenting and the lost device.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/FrameConversion.h"
#include "platform/Screen.h"
#include "platform_fixtures.h"
#include "text_looks.h"

namespace pelmora::test {
namespace {

using namespace dd;

constexpr Colour kBlue = Rgb(0, 0, 255);
constexpr Colour kGreen = Rgb(0, 255, 0);
constexpr Colour kRedColour = Rgb(255, 0, 0);

// A display object without a window, for plain surfaces.
class Surfaces : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(dx.DirectDrawCreate("", draw), DD_OK) << dx.LastError(); }

  std::unique_ptr<DirectDrawSurface7> Plain(int w, int h, Colour fill) {
    std::unique_ptr<DirectDrawSurface7> surface;
    EXPECT_EQ(draw->CreateSurface(SurfaceDesc{DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, w, h},
                                  surface),
              DD_OK);
    surface->BltColorFill(nullptr, fill);
    return surface;
  }

  // A 4 x 3 sprite: white border columns (x = 0 and 3), green in the middle, keyed on white.
  std::unique_ptr<DirectDrawSurface7> KeyedSprite() {
    auto sprite = Plain(4, 3, kWhite);
    const Rect middle{1, 0, 3, 3};
    sprite->BltColorFill(&middle, kGreen);
    EXPECT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, ColorKey{kWhite, kWhite}), DD_OK);
    return sprite;
  }

  // Every pixel of a surface, for comparing before and after.
  static std::vector<Colour> Pixels(const DirectDrawSurface7& s) {
    std::vector<Colour> pixels;
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x) pixels.push_back(s.GetPixel(x, y));
    return pixels;
  }

  DirectX7 dx;
  std::unique_ptr<DirectDraw7> draw;
};

TEST_F(Surfaces, ColourKeyLeavesWhiteOutOnlyWhenAskedFor) {
  auto dest = Plain(8, 8, kBlue);
  auto sprite = KeyedSprite();
  ASSERT_EQ(dest->BltFast(2, 2, *sprite, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(dest->GetPixel(2, 2), kBlue);    // white left out
  EXPECT_EQ(dest->GetPixel(3, 3), kGreen);   // shape drawn
  EXPECT_EQ(dest->GetPixel(5, 4), kBlue);
  EXPECT_EQ(dest->GetPixel(6, 2), kBlue);    // outside the sprite

  ASSERT_EQ(dest->BltFast(2, 2, *sprite, nullptr, DDBLTFAST_WAIT), DD_OK);  // no key flag: a plain copy
  EXPECT_EQ(dest->GetPixel(2, 2), kWhite);
  EXPECT_EQ(dest->GetPixel(3, 3), kGreen);

  // The key survives an unkeyed blit, and the sprite's own pixels stay readable.
  auto again = Plain(8, 8, kBlue);
  ASSERT_EQ(again->BltFast(0, 0, *sprite, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
  EXPECT_EQ(again->GetPixel(0, 0), kBlue);
  EXPECT_EQ(sprite->GetPixel(0, 0), kWhite);
  EXPECT_EQ(sprite->GetPixel(1, 0), kGreen);
  ASSERT_EQ(again->BltFast(4, 4, *sprite, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
  EXPECT_EQ(again->GetPixel(4, 4), kBlue);
  EXPECT_EQ(again->GetPixel(5, 4), kGreen);
}

TEST_F(Surfaces, ABlitNotWhollyInsideDrawsNothingAtEveryEdgeAndCorner) {
  constexpr int kW = 20, kH = 10;  // destination; the sprite is 4 x 3
  struct Case {
    int x, y;
    bool fits;
  };
  const Case cases[] = {
      {0, 0, true},          {kW - 4, kH - 3, true},  {kW - 4, 0, true},  {0, kH - 3, true},
      {-1, 4, false},        {4, -1, false},          {kW - 3, 4, false}, {4, kH - 2, false},  // four edges
      {-1, -1, false},       {kW - 3, -1, false},     {-1, kH - 2, false}, {kW - 3, kH - 2, false},  // corners
      {-4, 4, false},        {kW, 4, false},          {-1000, -1000, false}, {4, kH + 50, false},  // far out
  };
  auto sprite = KeyedSprite();
  for (const Case& c : cases) {
    auto dest = Plain(kW, kH, kBlue);
    const auto before = Pixels(*dest);
    const HRESULT result = dest->BltFast(c.x, c.y, *sprite, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    if (c.fits) {
      EXPECT_EQ(result, DD_OK) << c.x << "," << c.y;
      EXPECT_EQ(dest->GetPixel(c.x + 1, c.y), kGreen) << c.x << "," << c.y;
    } else {
      EXPECT_EQ(result, ERR_NOTINSIDE) << c.x << "," << c.y;
      EXPECT_TRUE(Failed(result));
      EXPECT_EQ(Pixels(*dest), before) << "something was drawn at " << c.x << "," << c.y;
    }
  }
}

TEST_F(Surfaces, ASourceRectangleOutsideItsSurfaceDrawsNothing) {
  auto dest = Plain(8, 8, kBlue);
  auto sprite = KeyedSprite();
  const Rect part{1, 0, 3, 2};
  ASSERT_EQ(dest->BltFast(5, 5, *sprite, &part, DDBLTFAST_SRCCOLORKEY), DD_OK);
  EXPECT_EQ(dest->GetPixel(5, 5), kGreen);
  EXPECT_EQ(dest->GetPixel(5, 7), kBlue);  // only two rows copied
  const Rect beyond{2, 0, 5, 3};
  EXPECT_EQ(dest->BltFast(0, 0, *sprite, &beyond, 0), ERR_NOTINSIDE);
  EXPECT_EQ(dest->GetPixel(0, 0), kBlue);
}

TEST_F(Surfaces, ColourFillsTheRectangleClippedToTheSurface) {
  auto dest = Plain(8, 8, kBlue);
  const Rect corner{6, 6, 20, 20};
  EXPECT_EQ(dest->BltColorFill(&corner, kGreen), DD_OK);
  EXPECT_EQ(dest->GetPixel(7, 7), kGreen);
  EXPECT_EQ(dest->GetPixel(5, 5), kBlue);
  EXPECT_EQ(dest->GetPixel(8, 8), kInvalidColour);  // outside reads as no colour, not as white
  EXPECT_EQ(dest->GetPixel(-1, 0), kInvalidColour);
}

// What a colour becomes on a 16-bit surface, read back at 8 bits a channel.
struct ColourCase {
  Colour in;
  bool white;
};
constexpr ColourCase kColourCases[] = {
    {kWhite, true},
    {Rgb(248, 252, 248), true},   // the darkest colour that still becomes white
    {Rgb(250, 253, 255), true},
    {Rgb(247, 255, 255), false},  // one step darker in a single channel is not white
    {Rgb(255, 251, 255), false},
    {Rgb(255, 255, 247), false},
    {Rgb(123, 45, 200), false},
    {Rgb(0, 0, 0), false},
    {Rgb(255, 0, 0), false},
    {Rgb(7, 3, 7), false},
};

void ExpectSixteenBit(Colour in, Colour out, bool white) {
  if (white) {
    EXPECT_EQ(out, kWhite) << std::hex << in;
    return;
  }
  EXPECT_NE(out, kWhite) << std::hex << in;
  EXPECT_LE(std::abs(Red(out) - Red(in)), 7) << std::hex << in << " -> " << out;  // one 5-bit step
  EXPECT_LE(std::abs(Green(out) - Green(in)), 3) << std::hex << in << " -> " << out;  // one 6-bit step
  EXPECT_LE(std::abs(Blue(out) - Blue(in)), 7) << std::hex << in << " -> " << out;
}

TEST_F(Surfaces, SixteenBitColourKeepsWhiteExactAndOthersWithinOneStep) {
  for (const ColourCase& c : kColourCases) {
    auto surface = Plain(2, 2, c.in);
    ExpectSixteenBit(c.in, surface->GetPixel(1, 1), c.white);
  }
}

TEST_F(Surfaces, APictureLoadsInSixteenBitColourAtItsOwnSizeAndItsWhiteIsTransparent) {
  TempFolder folder;
  constexpr int kCount = static_cast<int>(std::size(kColourCases));
  WriteBmp("Colours.bmp", kCount, 2, [](int x, int) { return kColourCases[x].in; });
  SurfaceDesc desc{};
  std::unique_ptr<DirectDrawSurface7> picture;
  ASSERT_EQ(draw->CreateSurfaceFromFile("Colours.bmp", desc, picture), DD_OK) << draw->LastError();
  EXPECT_EQ(desc.width, kCount);
  EXPECT_EQ(desc.height, 2);
  EXPECT_EQ(picture->Width(), kCount);
  EXPECT_EQ(picture->Height(), 2);
  for (int x = 0; x < kCount; ++x) ExpectSixteenBit(kColourCases[x].in, picture->GetPixel(x, 1), kColourCases[x].white);

  // Keyed on white, every colour that became white is left out of a blit.
  ASSERT_EQ(picture->SetColorKey(DDCKEY_SRCBLT, ColorKey{kWhite, kWhite}), DD_OK);
  auto dest = Plain(kCount, 2, kBlue);
  ASSERT_EQ(dest->BltFast(0, 0, *picture, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  for (int x = 0; x < kCount; ++x) EXPECT_EQ(dest->GetPixel(x, 0) == kBlue, kColourCases[x].white) << x;
}

TEST_F(Surfaces, AMissingOrBrokenPictureFailsWithAReasonNamingTheFile) {
  TempFolder folder;
  WriteFile("Texte.bmp", "not a picture");
  WriteBmp("Whole.bmp", 40, 40, [](int, int) { return kGreen; });
  WriteFile("Coupe.bmp", ReadFile("Whole.bmp").substr(0, 100));  // a real BMP cut short in its pixel data
  WriteFile("Vide.bmp", "");
  struct Case {
    const char* file;
    HRESULT code;
  };
  for (const Case c : {Case{"Cerf.bmp", ERR_FILENOTFOUND}, Case{"Texte.bmp", ERR_BADFILE},
                       Case{"Coupe.bmp", ERR_BADFILE}, Case{"Vide.bmp", ERR_BADFILE}}) {
    SurfaceDesc desc{};
    std::unique_ptr<DirectDrawSurface7> picture;
    EXPECT_EQ(draw->CreateSurfaceFromFile(c.file, desc, picture), c.code) << c.file;
    EXPECT_EQ(picture, nullptr);
    EXPECT_NE(draw->LastError().find(std::string("\"") + c.file + "\""), std::string::npos) << draw->LastError();
    EXPECT_EQ(draw->LastError().find('\n'), std::string::npos);
  }
}

TEST_F(Surfaces, AnOffScreenSurfaceNeedsItsSize) {
  std::unique_ptr<DirectDrawSurface7> surface;
  EXPECT_EQ(draw->CreateSurface(SurfaceDesc{DDSD_CAPS, DDSCAPS_OFFSCREENPLAIN, 10, 10}, surface), ERR_INVALIDPARAMS);
  EXPECT_EQ(surface, nullptr);
  EXPECT_FALSE(draw->LastError().empty());
}

// Text: the game's three texts, drawn from the pixels compiled into the program, against
// their looks (text_looks.h).
class Text : public Surfaces {
 protected:
  static constexpr int kWidth = 400, kHeight = 200;

  struct Look {
    std::string_view utf8;
    int width = 0, height = 0;
    std::vector<std::string_view> rows;
    bool Letter(int x, int y) const { return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#'; }
  };
  static Look LookOf(const TextLook& look) {
    Look out{look.utf8, 0, 0, {}};
    for (std::size_t from = 0; from < look.rows.size();) {
      const std::size_t end = std::min(look.rows.find('\n', from), look.rows.size());
      out.rows.push_back(look.rows.substr(from, end - from));
      from = end + 1;
    }
    out.height = static_cast<int>(out.rows.size());
    out.width = static_cast<int>(out.rows.front().size());
    return out;
  }

  // Draws `utf8` at (x, y) on a kWidth x kHeight surface filled with `background`.
  HRESULT Draw(std::string_view utf8, int x, int y, Colour fore, Colour background, bool transparent = true) {
    return DrawIn(&font, utf8, x, y, fore, background, transparent);
  }
  HRESULT DrawIn(const Font* withFont, std::string_view utf8, int x, int y, Colour fore, Colour background,
                 bool transparent) {
    surface = Plain(kWidth, kHeight, background);
    surface->SetFontTransparency(transparent);
    surface->SetForeColor(fore);
    if (withFont != nullptr) surface->SetFont(*withFont);
    return surface->DrawText(x, y, utf8, false);
  }

  // "" if the surface holds `look` at (x, y) (letters in `fore`, the rest of its box in `box`)
  // over `background` everywhere else; else how many pixels differ, and the first.
  std::string Differences(const Look& look, int x, int y, Colour fore, Colour box, Colour background) const {
    int count = 0;
    std::string first;
    for (int py = 0; py < kHeight; ++py) {
      for (int px = 0; px < kWidth; ++px) {
        const int lx = px - x, ly = py - y;
        const bool inBox = lx >= 0 && ly >= 0 && lx < look.width && ly < look.height;
        const Colour wanted = !inBox ? background : look.Letter(lx, ly) ? fore : box;
        if (surface->GetPixel(px, py) == wanted) continue;
        if (count++ == 0) first = " first at (" + std::to_string(px) + ", " + std::to_string(py) + ")";
      }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ;" + first;
  }

  const Font font{};
  std::unique_ptr<DirectDrawSurface7> surface;
};

TEST_F(Text, EachTextIsItsLookPixelForPixelInTheForeColour) {
  struct Case {
    int x, y;
    Colour fore, background;
  };
  for (const TextLook& entry : kTextLooks) {
    const Look look = LookOf(entry);
    SCOPED_TRACE(std::string(look.utf8));
    // The game's place and colours, and elsewhere in another colour on another background.
    for (const Case c : {Case{10, 0, kRed, kWhite}, Case{137, 61, kBlue, kGreen}}) {
      ASSERT_EQ(Draw(look.utf8, c.x, c.y, c.fore, c.background), DD_OK);
      EXPECT_EQ(Differences(look, c.x, c.y, c.fore, c.background, c.background), "");
    }
  }
}

TEST_F(Text, IsClippedAtEveryEdge) {
  const Look look = LookOf(kTextLooks[2]);  // "Trophées:", the widest
  ASSERT_EQ(look.utf8, "Trophées:");
  struct Place {
    const char* name;
    int x, y;
  };
  for (const Place p : {Place{"over the top left", -37, -21}, Place{"over the bottom right", 350, 180},
                        Place{"over the left and bottom", -150, 170}, Place{"wholly outside", -500, 300}}) {
    SCOPED_TRACE(p.name);
    ASSERT_EQ(Draw(look.utf8, p.x, p.y, kRed, kWhite), DD_OK);
    EXPECT_EQ(Differences(look, p.x, p.y, kRed, kWhite, kWhite), "");
  }
}

TEST_F(Text, OpaqueTextFillsTheRestOfItsBoxWithWhite) {
  const Look look = LookOf(kTextLooks[1]);
  ASSERT_EQ(Draw(look.utf8, 20, 30, kRed, kBlue, false), DD_OK);
  EXPECT_EQ(Differences(look, 20, 30, kRed, kWhite, kBlue), "");
}

TEST_F(Text, OnlyTheGamesTextsAreDrawnAndAnyOtherDrawsNothing) {
  for (const TextLook& entry : kTextLooks) EXPECT_TRUE(font.CanDraw(entry.utf8)) << entry.utf8;
  EXPECT_TRUE(font.CanDraw(""));
  const Look nothing{"", 0, 0, {}};
  struct Case {
    std::string_view utf8;
    HRESULT result;
    const Font* font;
  };
  for (const Case c : {Case{"", DD_OK, &font}, Case{"Rate", ERR_GENERIC, &font}, Case{"Raté!", ERR_GENERIC, &font},
                       Case{"Raté", ERR_INVALIDPARAMS, nullptr}}) {
    SCOPED_TRACE(std::string(c.utf8));
    EXPECT_EQ(DrawIn(c.font, c.utf8, 10, 0, kRed, kWhite, false), c.result);
    EXPECT_EQ(Differences(nothing, 10, 0, kRed, kWhite, kWhite), "");
  }
}

// The whole display taken on the window, as Main does it.
TEST(Display, TakingTheDisplayMakesTheWindowFullScreenAt1024x768) {
  DisplayRig rig;
  ASSERT_NE(rig.primary, nullptr);
  EXPECT_EQ(rig.primary->Width(), kScreenWidth);
  EXPECT_EQ(rig.primary->Height(), kScreenHeight);
  EXPECT_EQ(rig.back->Width(), kScreenWidth);
  EXPECT_EQ(rig.back->Height(), kScreenHeight);
  const Uint32 flags = SDL_GetWindowFlags(rig.window.sdlWindow());
  EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
  EXPECT_NE(flags & SDL_WINDOW_BORDERLESS, 0u);
  Rect client;
  ASSERT_TRUE(GetClientRect(&rig.window, client));
  EXPECT_EQ(client.right, kScreenWidth);
  EXPECT_EQ(client.bottom, kScreenHeight);
  Point corner{client.right, client.bottom};
  ASSERT_TRUE(ClientToScreen(&rig.window, corner));
  EXPECT_EQ(corner.x, kScreenWidth);
  EXPECT_EQ(corner.y, kScreenHeight);
}

TEST(Display, OnlyThe1024x768x16ModeIsOffered) {
  DisplayRig rig;
  EXPECT_EQ(rig.draw->SetDisplayMode(800, 600, 16, 0, 0), ERR_UNSUPPORTEDMODE);
  EXPECT_NE(rig.draw->LastError().find("800 x 600"), std::string::npos);
  EXPECT_EQ(rig.draw->SetDisplayMode(1024, 768, 32, 0, 0), ERR_UNSUPPORTEDMODE);
}

TEST(Display, GivingTheDisplayBackIsSafeAtAnyPointAndTwice) {
  {
    DirectX7 dx;
    std::unique_ptr<DirectDraw7> draw;
    ASSERT_EQ(dx.DirectDrawCreate("", draw), DD_OK);
    EXPECT_EQ(draw->RestoreDisplayMode(), DD_OK);  // before any window
    std::unique_ptr<DirectDrawSurface7> primary;
    EXPECT_TRUE(Failed(draw->CreateSurface(SurfaceDesc{DDSD_CAPS, DDSCAPS_PRIMARYSURFACE, 0, 0}, primary)));
    EXPECT_TRUE(Failed(draw->SetDisplayMode(1024, 768, 16, 0, 0)));  // no window bound
  }
  DisplayRig rig;
  rig.window.Show();
  EXPECT_EQ(rig.draw->RestoreDisplayMode(), DD_OK);
  EXPECT_EQ(rig.draw->RestoreDisplayMode(), DD_OK);
  const Uint32 flags = SDL_GetWindowFlags(rig.window.sdlWindow());
  EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  EXPECT_NE(flags & SDL_WINDOW_HIDDEN, 0u);
  EXPECT_EQ(flags & SDL_WINDOW_MOUSE_GRABBED, 0u);
}

TEST(Display, PresentingShowsTheBackBufferAndReadingTheWindowReadsIt) {
  DisplayRig rig;
  EXPECT_EQ(rig.window.ReadPixel(5, 5), Rgb(0, 0, 0));  // black before the first present
  ASSERT_EQ(rig.PresentFilled(kWhite), DD_OK);
  EXPECT_EQ(rig.window.ReadPixel(1, 1), kWhite);  // exactly white
  EXPECT_EQ(rig.window.ReadPixel(1022, 766), kWhite);

  const Rect spot{500, 400, 510, 410};
  rig.back->BltColorFill(&spot, Rgb(123, 45, 200));
  EXPECT_EQ(rig.window.ReadPixel(505, 405), kWhite);  // nothing is seen before it is presented
  Rect client;
  GetClientRect(&rig.window, client);
  ASSERT_EQ(rig.primary->Blt(&client, *rig.back, nullptr, DDBLT_WAIT), DD_OK);
  ExpectSixteenBit(Rgb(123, 45, 200), rig.window.ReadPixel(505, 405), false);
  EXPECT_EQ(rig.window.ReadPixel(499, 405), kWhite);
  EXPECT_EQ(rig.window.ReadPixel(-1, 0), kInvalidColour);
  EXPECT_EQ(rig.window.ReadPixel(1024, 0), kInvalidColour);
}

// Hidden or minimised is not closed: the game goes on (ticks, frames into the primary, which
// the shot check reads), nothing is shown while unseen, and the frame shows whole once back.
TEST(Display, AnUnseenWindowGoesOnShowingNothingAndComesBackWhole) {
  DisplayRig rig;
  ASSERT_EQ(rig.PresentFilled(kGreen), DD_OK);
  rig.window.DoEvents();  // where the pointer stood when the display was taken
  const dd::Screen& screen = rig.window.screen();
  for (SDL_WindowEventID away : {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED}) {
    for (SDL_WindowEventID back : {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED}) {
      SCOPED_TRACE(std::to_string(away) + " then " + std::to_string(back));
      PushWindowEvent(away, rig.window.sdlWindow());
      rig.events.log.clear();
      rig.clock.Advance(300);
      rig.window.DoEvents();
      EXPECT_EQ(rig.events.log, std::vector<std::string>{"viseur"}) << "hidden ended the game or stopped its timers";
      const std::uint64_t shown = screen.counts().shown;
      ASSERT_EQ(rig.PresentFilled(kBlue), DD_OK);
      EXPECT_EQ(rig.window.ReadPixel(10, 10), kBlue);  // what the shot check reads goes on
      EXPECT_EQ(screen.counts().shown, shown) << "a frame was shown while unseen";

      PushWindowEvent(back, rig.window.sdlWindow());
      rig.window.DoEvents();
      ASSERT_EQ(rig.PresentFilled(kBlue), DD_OK);  // the frame unseen, unchanged since: shown whole
      EXPECT_EQ(screen.counts().shown, shown + 1);
      ASSERT_EQ(rig.PresentFilled(kGreen), DD_OK);
    }
  }
}

TEST(Display, ALostDeviceFailsPresentsUntilThePrimaryIsRestored) {
  DisplayRig rig;
  ASSERT_EQ(rig.PresentFilled(kGreen), DD_OK);

  for (int twice = 0; twice < 2; ++twice) {
    PushType(SDL_RENDER_DEVICE_RESET);
    rig.window.DoEvents();
    EXPECT_EQ(rig.PresentFilled(kBlue), DDERR_SURFACELOST);
    EXPECT_EQ(rig.PresentFilled(kBlue), DDERR_SURFACELOST);  // stays lost until restored
    EXPECT_EQ(rig.window.ReadPixel(10, 10), kGreen);         // the player still sees the last frame
    EXPECT_EQ(rig.back->BltColorFill(nullptr, kBlue), DD_OK);  // drawing off screen goes on
    EXPECT_EQ(rig.back->Restore(), DD_OK);                   // only the primary has anything to restore
    EXPECT_EQ(rig.PresentFilled(kBlue), DDERR_SURFACELOST);

    ASSERT_EQ(rig.primary->Restore(), DD_OK);
    EXPECT_EQ(rig.PresentFilled(kBlue), DD_OK);  // frames resume
    EXPECT_EQ(rig.window.ReadPixel(10, 10), kBlue);
    ASSERT_EQ(rig.PresentFilled(kGreen), DD_OK);
  }
  EXPECT_EQ(rig.primary->Restore(), DD_OK);  // restoring what is not lost is harmless
  EXPECT_EQ(rig.PresentFilled(kRedColour), DD_OK);
}

// A reset of the renderer's targets loses nothing but what they held: presents go on, and the
// next one shows the whole frame again, even one identical to what was on screen.
TEST(Display, AResetOfTheTargetsShowsTheFrameAgainAndLosesNothing) {
  DisplayRig rig;
  rig.back->SetDiscardOnPresent(true);  // as the game's: a whole frame like the one shown is found unchanged
  const dd::Screen& screen = rig.window.screen();
  ASSERT_EQ(rig.PresentFilled(kGreen), DD_OK);
  const std::uint64_t shown = screen.counts().shown;
  ASSERT_EQ(rig.PresentFilled(kGreen), DD_OK);
  ASSERT_EQ(screen.counts().shown, shown);  // identical: not shown again

  PushType(SDL_RENDER_TARGETS_RESET);
  rig.window.DoEvents();
  EXPECT_FALSE(screen.Lost());
  EXPECT_EQ(rig.PresentFilled(kGreen), DD_OK);
  EXPECT_EQ(screen.counts().shown, shown + 1) << "the frame was not shown again";
  EXPECT_EQ(rig.window.ReadPixel(10, 10), kGreen);
}

TEST(Display, PresentingScalesAndClipsToTheScreen) {
  DisplayRig rig;
  std::unique_ptr<DirectDrawSurface7> small;
  ASSERT_EQ(rig.draw->CreateSurface(SurfaceDesc{DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 512, 384},
                                    small),
            DD_OK);
  small->BltColorFill(nullptr, kGreen);
  ASSERT_EQ(rig.primary->Blt(nullptr, *small, nullptr, DDBLT_WAIT), DD_OK);  // scaled up to the whole screen
  EXPECT_EQ(rig.window.ReadPixel(1023, 767), kGreen);
  const Rect overhang{1000, 700, 1100, 800};
  rig.back->BltColorFill(nullptr, kBlue);
  EXPECT_EQ(rig.primary->Blt(&overhang, *rig.back, nullptr, DDBLT_WAIT), DD_OK);
  EXPECT_EQ(rig.window.ReadPixel(1023, 767), kBlue);
  EXPECT_EQ(rig.window.ReadPixel(999, 767), kGreen);
}

// ---- Presenting at the display's pace, scaled, in the window's format ----

// Time that moves by what each iteration's work takes, and by the waits asked of it.
class SteppingClock final : public Clock {
 public:
  std::uint64_t NowMs() override { return static_cast<std::uint64_t>(nowNs_ / 1'000'000); }
  std::int64_t NowNs() override { return nowNs_; }
  void WaitUntilNs(std::int64_t deadlineNs) override { nowNs_ = std::max(nowNs_, deadlineNs); }
  // What the wait is for is asked once, without waiting: if it came, no time passes.
  void WaitUntilNsOr(std::int64_t deadlineNs, bool (*came)(std::int64_t leftNs)) override {
    if (!came(0)) WaitUntilNs(deadlineNs);
  }
  void Work(std::int64_t ns) { nowNs_ += ns; }

 private:
  std::int64_t nowNs_ = 1'000'000'000;
};

// Every present, shown or unchanged, returns at the display's next refresh (60 Hz here, as the
// dummy display states no rate), however long the work before it took, up to one period. A
// loop that fell behind goes on from where it is, not hurrying to catch up.
TEST(Pacing, EveryPresentReturnsAtTheDisplaysNextRefresh) {
  SteppingClock clock;
  DisplayRig rig(&clock);
  rig.back->SetDiscardOnPresent(true);  // as the game's: a whole frame like the one shown is found unchanged
  rig.window.Show();
  const std::int64_t period = rig.window.screen().refreshPeriodNs();
  ASSERT_EQ(period, 1'000'000'000 / 60);
  constexpr Colour kOrdinary = kGreen, kShot = kWhite;
  ASSERT_EQ(rig.PresentFilled(kOrdinary), DD_OK);
  const std::int64_t start = clock.NowNs();

  struct Step {
    const char* name;
    Colour frame;
    std::int64_t workNs;
    std::int64_t returnsAfterNs;  // from `start`
    bool shown;
  };
  const Step kSteps[] = {
      {"unchanged, little work", kOrdinary, 1'000'000, period, false},
      {"shown, little work", kShot, 2'000'000, 2 * period, true},
      {"shown, work of half a period", kOrdinary, period / 2, 3 * period, true},
      {"unchanged, late by half a period", kOrdinary, period + period / 2, 4 * period + period / 2, false},
      {"shown, back on time", kShot, 1'000'000, 5 * period + period / 2, true},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    const std::uint64_t shownBefore = rig.window.screen().counts().shown;
    clock.Work(step.workNs);
    ASSERT_EQ(rig.PresentFilled(step.frame), DD_OK);
    EXPECT_EQ(clock.NowNs() - start, step.returnsAfterNs);
    EXPECT_EQ(rig.window.screen().counts().shown - shownBefore, step.shown ? 1u : 0u);
  }
}

// Unseen, a present returns at a slow pace (20 a second), or at once when the window system has
// news: a window back in view shows its frame without waiting for the pace.
TEST(Pacing, UnseenAPresentReturnsAtTheSlowPaceOrOnTheWindowSystemsNews) {
  SteppingClock clock;
  DisplayRig rig(&clock);
  rig.window.Show();
  ASSERT_EQ(rig.PresentFilled(kGreen), DD_OK);
  rig.window.DoEvents();  // the window's first look at its state
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED, rig.window.sdlWindow());
  rig.window.DoEvents();
  ASSERT_FALSE(rig.window.screen().Seen());

  std::int64_t start = clock.NowNs();
  ASSERT_EQ(rig.PresentFilled(kGreen), DD_OK);
  EXPECT_EQ(clock.NowNs() - start, 50'000'000) << "no news: not the slow pace";
  start = clock.NowNs();
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED, rig.window.sdlWindow());  // not yet handled
  ASSERT_EQ(rig.PresentFilled(kGreen), DD_OK);
  EXPECT_EQ(clock.NowNs() - start, 0) << "the present waited though the window system had news";
  rig.window.DoEvents();
  EXPECT_TRUE(rig.window.screen().Seen());
}

TEST(Scaling, SharpOnlyAtTwiceTheFrameOrMoreNotWholeAndOnAGraphicsProcessor) {
  struct Case {
    int w, h;
    bool software;
    int wholeFactor;
  };
  const Case kCases[] = {
      {1024, 768, false, 0},   {1920, 1080, false, 0}, {2560, 1440, false, 0},  // below twice: nearest
      {2048, 1536, false, 0},  {3072, 2304, false, 0}, {2048, 1600, false, 0},  // whole multiples
      {3840, 2160, false, 2},  {4096, 2160, false, 2}, {2560, 1600, false, 2},
      {7680, 4320, false, 5},  {3840, 2160, true, 0},  {0, 0, false, 0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ChooseScaling(c.w, c.h, c.software).wholeFactor, c.wholeFactor)
        << c.w << " x " << c.h << (c.software ? " software" : "");
  }
}

// The presented frame is converted into the texture by our own code where it gives what SDL's
// conversion gives: for every colour, at any width and any alignment of the texture rows.
TEST(FrameConversion, GivesWhatSdlGivesForEveryColourWidthAndAlignment) {
  for (std::uint32_t format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888}) {
    EXPECT_TRUE(ConversionMatchesSdl(format)) << SDL_GetPixelFormatName(format);
  }
  EXPECT_FALSE(ConversionMatchesSdl(SDL_PIXELFORMAT_BGR888));

  constexpr int kWidth = 13, kHeight = 3, kPitch = 64;  // a tail past the 8-pixel steps
  std::array<std::uint16_t, kHeight * kPitch / 2> in{};
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<std::uint16_t>(i * 2654435761u >> 13);
  for (std::size_t offset : {0u, 1u}) {  // texture rows 16-byte aligned, and not
    std::array<std::uint32_t, kHeight * kPitch / 4 + 1> ours{}, sdls{};
    Convert565To8888(in.data(), kPitch, ours.data() + offset, kPitch, kWidth, kHeight);
    ASSERT_EQ(SDL_ConvertPixels(kWidth, kHeight, SDL_PIXELFORMAT_RGB565, in.data(), kPitch, SDL_PIXELFORMAT_ARGB8888,
                                sdls.data() + offset, kPitch),
              0);
    EXPECT_EQ(ours, sdls) << "texture rows offset by " << offset << " pixels";
  }
}

// In the browser the frame goes to the canvas as the bytes red, green, blue and alpha: the
// colours SDL gives, for every colour, and rows of an odd width end where they should.
TEST(FrameConversion, GivesTheCanvasWhatSdlGivesInItsByteOrder) {
  constexpr int kSide = 256;  // the 65536 colours as a 256 x 256 picture
  std::vector<std::uint16_t> colours(kSide * kSide);
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<std::uint16_t>(i);
  std::vector<std::uint32_t> ours(colours.size()), sdls(colours.size());
  Convert565ToRgba(colours.data(), kSide * 2, ours.data(), kSide * 4, kSide, kSide);
  ASSERT_EQ(SDL_ConvertPixels(kSide, kSide, SDL_PIXELFORMAT_RGB565, colours.data(), kSide * 2, SDL_PIXELFORMAT_RGBA32,
                              sdls.data(), kSide * 4),
            0);
  EXPECT_EQ(ours, sdls);

  constexpr int kWidth = 13, kHeight = 2;  // into rows of 16 pixels, the rest left as it was
  std::vector<std::uint32_t> narrow(16 * kHeight, 0x12345678u);
  Convert565ToRgba(colours.data(), kSide * 2, narrow.data(), 16 * 4, kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < 16; ++x) {
      const std::uint32_t want = x < kWidth ? sdls[static_cast<std::size_t>(y * kSide + x)] : 0x12345678u;
      EXPECT_EQ(narrow[static_cast<std::size_t>(y * 16 + x)], want) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace pelmora::test
