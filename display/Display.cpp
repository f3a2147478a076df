#include "display/Display.h"

#include <string_view>

#include "game/GameState.h"

namespace pelmora {
namespace {

// Exclusive full screen with Ctrl+Alt+Del allowed (the flags have no effect here).
constexpr std::uint32_t kCooperativeLevel = dd::DDSCL_FULLSCREEN | dd::DDSCL_ALLOWREBOOT | dd::DDSCL_EXCLUSIVE;
constexpr int kDefaultRefreshRate = 0;

// The texts a frame can show.
constexpr std::string_view kTexts[] = {text::kMiss, text::kHit, text::kTrophies};

bool Fail(Display::Failure& failure, std::string what, std::string reason) {
  failure = {std::move(what), std::move(reason)};
  return false;
}

// The first time a sprite is drawn, what it takes to blit it is built, which allocates: draw
// each once now, so that no frame ever does. The first frame repaints it all. Every text must
// be one the window's font has.
bool PrepareDrawing(GameWindow& window, dd::DirectDrawSurface7& backBuffer, const SpriteSet& sprites,
                    Display::Failure& failure) {
  for (std::string_view text : kTexts) {
    if (!window.font().CanDraw(text)) {
      return Fail(failure, "cannot draw the text \"" + std::string(text) + "\": the program has no pixels for it", "");
    }
  }
  for (std::size_t i = 0; i < kSpriteCount; ++i) {
    backBuffer.BltFast(0, 0, sprites[static_cast<SpriteId>(i)], nullptr, dd::DDBLTFAST_SRCCOLORKEY | dd::DDBLTFAST_WAIT);
  }
  backBuffer.BltColorFill(nullptr, kWhite);
  return true;
}

}  // namespace

bool Display::Open(GameWindow& window, SpriteSet* sprites, Failure& failure) {
  directX = std::make_unique<dd::DirectX7>();
  if (dd::Failed(directX->DirectDrawCreate("", directDraw))) {
    return Fail(failure, "cannot open the display", directX->LastError());
  }
  const WindowHandle hWnd = window.hWnd();
  if (hWnd == nullptr) return Fail(failure, "cannot open the game window", window.LoadError());

  if (dd::Failed(directDraw->SetCooperativeLevel(hWnd, kCooperativeLevel))) {
    return Fail(failure, "cannot take the display", directDraw->LastError());
  }
  if (dd::Failed(directDraw->SetDisplayMode(dd::kScreenWidth, dd::kScreenHeight, dd::kScreenBitsPerPixel,
                                            kDefaultRefreshRate, 0))) {
    return Fail(failure, "cannot set the display mode " + dd::ScreenModeText(), directDraw->LastError());
  }

  const dd::SurfaceDesc primaryDesc = {dd::DDSD_CAPS, dd::DDSCAPS_PRIMARYSURFACE, 0, 0};
  if (dd::Failed(directDraw->CreateSurface(primaryDesc, primary))) {
    return Fail(failure, "cannot create the primary surface", directDraw->LastError());
  }
  // The back buffer takes the window's size, which is the whole screen once the display is taken.
  dd::Rect windowRect;
  if (dd::Failed(directX->GetWindowRect(hWnd, windowRect))) {
    return Fail(failure, "cannot read the window's rectangle", directX->LastError());
  }
  const dd::SurfaceDesc backDesc = {dd::DDSD_CAPS | dd::DDSD_HEIGHT | dd::DDSD_WIDTH, dd::DDSCAPS_OFFSCREENPLAIN,
                                    windowRect.right - windowRect.left, windowRect.bottom - windowRect.top};
  if (dd::Failed(directDraw->CreateSurface(backDesc, backBuffer))) {
    return Fail(failure, "cannot create the back buffer", directDraw->LastError());
  }
  // Every frame is composed whole, so presenting may hand the back buffer's pixels over.
  backBuffer->SetDiscardOnPresent(true);

  // The clipper, bound to the window; it has no effect here (see DirectDrawClipper).
  if (dd::Failed(directDraw->CreateClipper(0, clipper)) || dd::Failed(clipper->SetHWnd(0, hWnd)) ||
      dd::Failed(primary->SetClipper(*clipper))) {
    return Fail(failure, "cannot create the clipper", directDraw->LastError());
  }

  if (sprites == nullptr) return true;
  std::string loadFailure;
  if (!LoadSprites(*directDraw, *sprites, loadFailure)) return Fail(failure, std::move(loadFailure), "");
  return PrepareDrawing(window, *backBuffer, *sprites, failure);
}

void Display::Close() {
  if (directDraw) directDraw->RestoreDisplayMode();
  primary.reset();
  backBuffer.reset();
  directDraw.reset();
  directX.reset();
}

}  // namespace pelmora
