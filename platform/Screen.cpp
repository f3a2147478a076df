#include "platform/Screen.h"

#include "platform/ScreenCover.h"
#include "platform/WindowShow.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace pelmora::dd {
namespace {

// The refresh rate assumed when the display does not say its own.
constexpr int kDefaultRefreshHz = 60;

// While the window is unseen nothing is shown, and the loop goes on at 20 iterations a second:
// enough for the timers (the fast one ticks every kViseurIntervalMs) at a fraction of the cost.
// An event of the window system (the window back in view) ends the wait at once.
constexpr std::int64_t kUnseenPeriodNs = 50'000'000;

std::int64_t RefreshPeriodNs(SDL_Window* window) {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window);
  int hz = 0;
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0) hz = mode.refresh_rate;
  if (hz <= 0) hz = kDefaultRefreshHz;
  return 1'000'000'000LL / hz;
}

// Whether two rows of the screen hold the same pixels. Compared 64 bytes at a time, with no
// early exit inside a block, which the compiler turns into vector instructions: as fast as a
// tuned memcmp, and several times faster than the byte-by-byte one of some C libraries (the
// browser's, where this runs every frame).
bool SameRow(const std::uint16_t* a, const std::uint16_t* b) {
  constexpr std::size_t kWords = kScreenWidth * sizeof(std::uint16_t) / sizeof(std::uint64_t);
  constexpr std::size_t kBlock = 8;
  static_assert(kWords % kBlock == 0);
  for (std::size_t block = 0; block < kWords; block += kBlock) {
    std::uint64_t differ = 0;
    for (std::size_t i = block; i < block + kBlock; ++i) {
      std::uint64_t x = 0, y = 0;
      std::memcpy(&x, a + i * 4, sizeof x);
      std::memcpy(&y, b + i * 4, sizeof y);
      differ |= x ^ y;
    }
    if (differ != 0) return false;
  }
  return true;
}

// Waits up to `leftNs` for the window system to have an event for the game; whether one came.
bool WindowSystemSpoke(std::int64_t leftNs) {
  constexpr std::int64_t kNsPerMs = 1'000'000;
  return SDL_WaitEventTimeout(nullptr, static_cast<int>((leftNs + kNsPerMs - 1) / kNsPerMs)) == 1;
}

}  // namespace

Colour ReadRgb565(const SDL_Surface* surface, int x, int y) {
  if (surface == nullptr || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return kInvalidColour;
  const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
  std::uint16_t pixel = 0;
  SDL_memcpy(&pixel, row + x * 2, sizeof pixel);
  const std::uint32_t r5 = (pixel >> 11) & 0x1F, g6 = (pixel >> 5) & 0x3F, b5 = pixel & 0x1F;
  // Widen by repeating the top bits, so full channels stay full (white stays 0xFFFFFF).
  const std::uint32_t r = (r5 << 3) | (r5 >> 2), g = (g6 << 2) | (g6 >> 4), b = (b5 << 3) | (b5 >> 2);
  return r | (g << 8) | (b << 16);
}

Screen::Screen(SDL_Window* window, Clock& clock)
    : window_(window),
      clock_(clock),
      primaryPixels_(std::make_unique<std::uint16_t[]>(static_cast<std::size_t>(kScreenWidth) * kScreenHeight)),
      primary_(SDL_CreateRGBSurfaceWithFormatFrom(primaryPixels_.get(), kScreenWidth, kScreenHeight,
                                                  kScreenBitsPerPixel, kScreenWidth * 2, SDL_PIXELFORMAT_RGB565)) {}

Screen::~Screen() {
  GiveBack();
  SDL_FreeSurface(primary_);
}

HRESULT Screen::MakeOutput(std::string& error) {
  output_ = FrameOutput::Make(window_, error);
  if (output_ == nullptr) return ERR_NODISPLAY;
  periodNs_ = RefreshPeriodNs(window_);
  ForgetShown();
  return DD_OK;
}

HRESULT Screen::Take(std::string& error) {
  if (taken_) return DD_OK;
  if (!WindowCoversDesktop()) {
    // The window shows the frame at its own size; what holds the window scales it.
    SDL_SetWindowSize(window_, kScreenWidth, kScreenHeight);
  } else {
    SDL_DisplayMode desktop;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) != 0) {
      error = std::string("cannot read the desktop's display mode: ") + SDL_GetError();
      return ERR_NODISPLAY;
    }
    // Without a window manager only a window placed at (0, 0) with the desktop's size really
    // covers the screen; with one, the full-screen state does it.
    SDL_SetWindowPosition(window_, 0, 0);
    SDL_SetWindowSize(window_, desktop.w, desktop.h);
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      error = std::string("cannot make the game window full screen: ") + SDL_GetError();
      SDL_SetWindowFullscreen(window_, 0);
      return ERR_UNSUPPORTEDMODE;
    }
  }
  const HRESULT made = MakeOutput(error);
  if (Failed(made)) {
    SDL_SetWindowFullscreen(window_, 0);
    return made;
  }
  // Mouse events queued before the output existed carry window pixels, not game pixels (so
  // under Wine, where SDL's renderer maps them): dropped, so that the first frame aims where
  // the next event says.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
  taken_ = true;
  askedPointer_ = {-1, -1};
  AskPointer();
  lost_ = false;
  return DD_OK;
}

void Screen::AskPointer() {
  if (!taken_) return;
  int pointerX = 0, pointerY = 0;
  SDL_GetGlobalMouseState(&pointerX, &pointerY);
  // Where the window really stands, where the window system says: SDL says a full-screen
  // window stands at its display's corner, even while a window manager has it elsewhere.
  Point window = {0, 0}, size = {0, 0};
  if (!WindowPlacement(window_, window, size)) SDL_GetWindowPosition(window_, &window.x, &window.y);
  const Point inWindow = {pointerX - window.x, pointerY - window.y};
  if (inWindow.x == askedPointer_.x && inWindow.y == askedPointer_.y) return;
  askedPointer_ = inWindow;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.which = kAskedPointer;
  motion.motion.windowID = SDL_GetWindowID(window_);
  motion.motion.x = inWindow.x;
  motion.motion.y = inWindow.y;
  SDL_PushEvent(&motion);
}

void Screen::SetSeen(bool seen) {
  if (seen == seen_) return;
  seen_ = seen;
  if (seen) ForgetShown();
  if (!taken_ || !WindowCoversDesktop()) return;
  if (seen) {
    FullScreenBackInView(window_);
  } else {
    FullScreenOutOfView(window_);
  }
}

bool Screen::Covers(Point position, Point size) const {
  if (!WindowCoversDesktop()) return true;  // what holds the window covers the screen
  SDL_Rect bounds;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return true;  // nothing to compare with
  const int x = position.x, y = position.y, w = size.x, h = size.y;
  return x <= bounds.x && y <= bounds.y && x + w >= bounds.x + bounds.w && y + h >= bounds.y + bounds.h;
}

void Screen::Cover(Point& position) {
  if (!taken_ || !WindowCoversDesktop()) return;
  SDL_Rect bounds;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return;
  // Entering the state the window is already in does nothing: leave it first.
  SDL_SetWindowFullscreen(window_, 0);
  SDL_SetWindowPosition(window_, bounds.x, bounds.y);
  SDL_SetWindowSize(window_, bounds.w, bounds.h);
  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Where it was asked to be; SDL reports no move to where it believes the window already
  // stands, and a window manager that places it elsewhere moves it again, which is reported.
  position = {bounds.x, bounds.y};
  ForgetShown();
}

void Screen::GiveBack() {
  if (window_ == nullptr) return;
  SDL_SetWindowGrab(window_, SDL_FALSE);
  if (!taken_) return;
  SDL_SetWindowFullscreen(window_, 0);
  SDL_HideWindow(window_);
  output_.reset();
  ForgetShown();
  taken_ = false;
  lost_ = false;
}

HRESULT Screen::Present() {
  if (lost_) {
    WaitForRefresh(false);  // a lost device is retried once a refresh, not in a busy loop
    return DDERR_SURFACELOST;
  }
  if (!taken_) return DD_OK;
  if (!seen_) {
    WaitForRefresh(false);
    return DD_OK;
  }
  if (shownIsPrimary_) {
    ++counts_.unchanged;
    WaitForRefresh(false);
    return DD_OK;
  }
  const HRESULT shown = Show();
  WaitForRefresh(shown == DD_OK);
  return shown;
}

HRESULT Screen::Show() {
  const SDL_Rect changed = changed_;
  changed_ = {0, 0, kScreenWidth, kScreenHeight};
  if (!output_->Show(*primary_, changed)) {
    lost_ = true;
    ForgetShown();
    return DDERR_SURFACELOST;
  }
  shownIsPrimary_ = true;
  ++counts_.shown;
  return DD_OK;
}

// What a present with vertical sync does: return at the display's next refresh. A renderer
// that waits did so in showing the frame; otherwise wait until one period after the last
// refresh. A loop that fell behind starts counting again from now rather than hurrying.
void Screen::WaitForRefresh(bool presented) {
  const std::int64_t now = clock_.NowNs();
  const std::int64_t due = lastRefreshNs_ + (seen_ ? periodNs_ : kUnseenPeriodNs);
  // Renderers may say they wait for the display and not do it (SDL's software renderer
  // does so): a present that waited returns about one period after the one before.
  const bool waited = presented && output_ != nullptr && output_->WaitsForDisplay() && due - now < periodNs_ / 4;
  if (waited || now < lastRefreshNs_ || now >= due) {
    lastRefreshNs_ = now;
  } else if (seen_) {
    clock_.WaitUntilNs(due);
    lastRefreshNs_ = due;
  } else {
    // Unseen, the wait ends early when the window system has news (the window is back), so
    // that the frame shows as soon as it can.
    clock_.WaitUntilNsOr(due, WindowSystemSpoke);
    lastRefreshNs_ = std::min(clock_.NowNs(), due);
  }
}

HRESULT Screen::Restore() {
  if (!lost_) return DD_OK;
  if (!taken_) {
    lost_ = false;
    return DD_OK;
  }
  output_.reset();
  std::string error;  // a failed restore is retried by the next loop iteration; no text needed
  const HRESULT made = MakeOutput(error);
  if (Failed(made)) return DDERR_SURFACELOST;
  lost_ = false;
  return DD_OK;
}

void Screen::ExchangePixels(SDL_Surface& frame, std::unique_ptr<std::uint16_t[]>& framePixels) {
  std::swap(primary_->pixels, frame.pixels);
  std::swap(primaryPixels_, framePixels);
  if (!shownIsPrimary_) {
    ForgetShown();  // the old pixels were not what is on screen either
    return;
  }
  // The rows that differ from what is on screen, found from both ends by compares that
  // stop at the first difference: an unchanged frame costs one read of both, a changed one
  // converts and uploads only the rectangle from its first to its last difference.
  const std::uint16_t* now = primaryPixels_.get();
  const std::uint16_t* shown = framePixels.get();
  int top = 0;
  while (top < kScreenHeight && SameRow(now + top * kScreenWidth, shown + top * kScreenWidth)) ++top;
  if (top == kScreenHeight) return;  // unchanged: the screen still shows it
  int bottom = kScreenHeight;
  while (SameRow(now + (bottom - 1) * kScreenWidth, shown + (bottom - 1) * kScreenWidth)) --bottom;
  // Across those rows, the columns from the first to the last difference, four pixels at a
  // time: each row is compared from both ends only as far as the columns found so far.
  constexpr int kStep = sizeof(std::uint64_t) / sizeof(std::uint16_t);
  constexpr int kSteps = kScreenWidth / kStep;
  static_assert(kScreenWidth % kStep == 0);
  const auto same = [](const std::uint16_t* a, const std::uint16_t* b, int step) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, a + step * kStep, sizeof x);
    std::memcpy(&y, b + step * kStep, sizeof y);
    return x == y;
  };
  int left = kSteps, right = 0;  // in steps: [left, right)
  for (int y = top; y < bottom; ++y) {
    const std::uint16_t* a = now + y * kScreenWidth;
    const std::uint16_t* b = shown + y * kScreenWidth;
    int from = 0;
    while (from < left && same(a, b, from)) ++from;
    left = from;
    int to = kSteps;
    while (to > right && to > from && same(a, b, to - 1)) --to;
    right = std::max(right, to);
  }
  shownIsPrimary_ = false;
  changed_ = {left * kStep, top, (right - left) * kStep, bottom - top};
}

Colour Screen::ReadPixel(int x, int y) const { return ReadRgb565(primary_, x, y); }

}  // namespace pelmora::dd
