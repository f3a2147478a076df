#pragma once
// Platform-internal: the emulated frame-sized RGB565 screen of the game window, and the
// output that shows it on the real one (FrameOutput.h). The game window owns it; the display
// layer drives it.

#include <SDL_rect.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/DirectDraw.h"
#include "platform/FrameOutput.h"

struct SDL_Window;

namespace pelmora::dd {

class Screen {
 public:
  // The primary pixels exist from the start (black), so reading them is always safe.
  // Check Valid(): false only when SDL could not make the frame-sized surface. Presenting
  // waits on `clock` when the output does not wait for the display itself.
  Screen(SDL_Window* window, Clock& clock);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  bool Valid() const { return primary_ != nullptr; }

  // Takes the display: desktop-fullscreen window at (0, 0) (a frame-sized one where the system
  // does not cover the desktop, ScreenCover.h), and the output that shows the frame in it.
  HRESULT Take(std::string& error);
  // Gives the display back; safe at any time, any number of times.
  void GiveBack();
  bool Taken() const { return taken_; }

  // Whether the window shows on the screen. Unseen (hidden, minimised, on another workspace),
  // a present converts, uploads and shows nothing, and only keeps the loop's pace, slower than
  // the display's (20 a second), until the window system has news; seen again, the next
  // present shows its frame whole. Out of view and back, a window that covers the desktop
  // stays full screen without SDL's waits (FullScreenOutOfView, WindowShow.h).
  void SetSeen(bool seen);
  bool Seen() const { return seen_; }
  // Makes the window cover its display again, by leaving full screen and entering it anew
  // (a window manager that came after the window took the full-screen state off, or framed
  // it). Each step SDL takes here waits a tenth of a second at most. `position` becomes the
  // corner the window was asked to stand at.
  void Cover(Point& position);
  // Whether the window, its top-left corner at `position` on the desktop and `size` pixels
  // large, covers the whole of its display.
  bool Covers(Point position, Point size) const;
  // Queues where the pointer stands now, asked of the window system, as a motion event mapped
  // into game pixels like any other, its `which` kAskedPointer; nothing when it stands where
  // it stood when last asked and no other motion came since (taking the display asks once).
  void AskPointer();
  // A motion the window system sent came: the next ask reports the pointer wherever it stands.
  void PointerReported() { askedPointer_ = {-1, -1}; }
  static constexpr std::uint32_t kAskedPointer = 0x7E57;

  // Shows the primary pixels, then waits for the display's next refresh, like a present with
  // vertical sync: when the output has none, or had nothing to show, until one refresh
  // period (the display mode's rate, 60 Hz when unknown) after the previous present.
  // A frame identical to the one on screen is not converted, uploaded nor shown again; of a
  // changed one only the rectangle around its differences is converted.
  // DDERR_SURFACELOST while lost (and when showing fails, which marks it lost). DD_OK
  // without showing anything while the display is not taken.
  HRESULT Present();
  // Whether the screen shows exactly the primary's pixels, so that presenting them again
  // would show nothing new; unseen, a present shows nothing at all.
  bool ShowsPrimary() const { return taken_ && !lost_ && (shownIsPrimary_ || !seen_); }
  // Keeps the loop's pace without a frame: returns when a present of an unchanged frame
  // would, and counts as one.
  void KeepPace() {
    ++counts_.unchanged;
    WaitForRefresh(false);
  }
  // What is on screen may no longer be the last frame shown (the window was exposed or
  // resized): the next present shows its frame whatever it holds.
  void ShowAgain() { ForgetShown(); }
  // Any other write to the primary's pixels than ExchangePixels.
  void PrimaryWritten() { ForgetShown(); }
  // A lost device: presenting fails until Restore() makes the output anew.
  void MarkLost() {
    lost_ = true;
    ForgetShown();
  }
  bool Lost() const { return lost_; }
  HRESULT Restore();

  // Makes `frame`'s pixels the primary's and gives `frame` the primary's old ones, with their
  // owners: a present without a copy. `frame` is a frame-sized RGB565 image over `framePixels`.
  // When the old pixels are what is on screen, they tell whether the new frame changed it.
  void ExchangePixels(SDL_Surface& frame, std::unique_ptr<std::uint16_t[]>& framePixels);

  SDL_Surface* primary() const { return primary_; }
  Colour ReadPixel(int x, int y) const;

  // One primary DirectDrawSurface7 at a time may stand for these pixels.
  bool primaryClaimed = false;

  // How presents are counted (for tests and the benchmark): frames shown, and frames that
  // were identical to the one on screen and not shown again.
  struct Counts {
    std::uint64_t shown = 0;
    std::uint64_t unchanged = 0;
  };
  const Counts& counts() const { return counts_; }
  // The display's refresh period that presenting keeps to.
  std::int64_t refreshPeriodNs() const { return periodNs_; }

 private:
  HRESULT MakeOutput(std::string& error);
  HRESULT Show();
  // The next show converts and shows the whole frame.
  void ForgetShown() {
    shownIsPrimary_ = false;
    changed_ = {0, 0, kScreenWidth, kScreenHeight};
  }
  void WaitForRefresh(bool presented);

  SDL_Window* window_;
  Clock& clock_;
  std::unique_ptr<std::uint16_t[]> primaryPixels_;  // under primary_, which SDL never frees
  SDL_Surface* primary_ = nullptr;
  std::unique_ptr<FrameOutput> output_;  // while taken
  Point askedPointer_ = {-1, -1};  // in window pixels
  bool taken_ = false;
  bool lost_ = false;
  bool seen_ = true;
  // Whether the pixels on screen are exactly the primary's: set by a successful show, kept
  // by an exchange that brought identical pixels, cleared by anything else.
  bool shownIsPrimary_ = false;
  // The part of the primary that differs from what is on screen (outside it, they agree).
  SDL_Rect changed_ = {0, 0, kScreenWidth, kScreenHeight};
  std::int64_t periodNs_ = 0;
  std::int64_t lastRefreshNs_ = 0;
  Counts counts_;
};

// The colour of a pixel of an RGB565 surface, expanded to 8 bits a channel.
Colour ReadRgb565(const SDL_Surface* surface, int x, int y);

}  // namespace pelmora::dd
