#pragma once
// Platform-internal: how the game window keeps its place on a player's desktop. Once the
// display is taken and the window shows, it covers the whole display, has the keyboard and
// aims where the pointer stands, whatever a window manager did meanwhile: one that starts
// after the game, reframes it, moves it or takes its full-screen state off, or a system that
// moves the pointer without a motion event.
//
// These are decisions only. The window (PresenceWindow) answers what it is like now and
// carries out what is asked of it; the clock says when. So the rules run the same way under
// a real window system and in a test that scripts the window's answers and time.

#include <cstdint>

#include "game/GameState.h"
#include "platform/Clock.h"

namespace pelmora {

// The window as the presence rules see it.
class PresenceWindow {
 public:
  virtual ~PresenceWindow() = default;

  // What the window system says now.
  struct State {
    bool hidden = false;     // unmapped: not yet shown, or on another workspace
    bool minimised = false;
    bool focused = false;    // has the keyboard
  };
  virtual bool DisplayTaken() const = 0;
  virtual State Now() const = 0;
  // Whether the window covers the whole of its display, full screen as far as the window
  // manager says. Where the window system cannot say where the window stands, `lastMove`
  // (where the last move event put it) is taken.
  virtual bool CoversDisplay(Point lastMove) const = 0;

  // Requests, each carried out at once, none waiting for a window manager.
  virtual void Map() = 0;           // show the window
  // Full screen anew; `position` becomes where the window was asked to stand.
  virtual void Cover(Point& position) = 0;
  virtual void AskFocus() = 0;      // raise it and ask for the keyboard
  virtual void AskPointer() = 0;    // report where the pointer stands, as a motion
  virtual void SetSeen(bool seen) = 0;  // whether presents show anything
  virtual void ShowAgain() = 0;     // the next present shows the whole frame
  virtual void KeepPointer(bool keep) = 0;  // the pointer confined to the window, or let go
};

// What the window system told of the window.
enum class WindowChange {
  kShown,         // mapped (the first time, or back from another workspace)
  kRestored,      // back from minimised, or maximised
  kHidden,        // unmapped or minimised: the game goes on unseen
  kFocusGained,
  kFocusLost,
  kExposed,       // what it showed may be gone
  kMoved,         // to `where`: framed or placed by a window manager
  // Placed anew by the window system, as SDL reports no move: framed or unframed, or moved
  // inside its frame. The pointer may now stand elsewhere in it, though no motion said so.
  kPlaced,
  kResized,
  kWindowManagerArrived,  // a window manager started on the window's desktop
};

class WindowPresence {
 public:
  WindowPresence(Clock& clock, PresenceWindow& window) : clock_(clock), window_(window) {}

  // The game shows its window for the first time.
  void Show();
  // Something the window system said; `where` is the new position for kMoved.
  void Change(WindowChange change, Point where = {0, 0});
  // The player moved the pointer (a motion the window system sent, not one asked for).
  void PlayerMoved() { playerMoved_ = true; }
  // Once each pass of the event pump: before it handles the pending events, and after.
  void BeforeEvents();
  void AfterEvents();

  // Until the player first moves the pointer, where it stands is asked for this long after
  // the display is taken, and after each focus gain.
  static constexpr std::uint64_t kAskPointerMs = 3000;
  // How often the window's state is looked at for what no event said.
  static constexpr std::uint64_t kStateCheckMs = 500;
  // How long after a window manager starts the window asks for the keyboard while it has it
  // not, and how often; the first time it also asks for full screen anew.
  static constexpr std::uint64_t kNewWindowManagerMs = 4000;
  static constexpr std::uint64_t kFocusAskMs = 500;
  // How soon full screen is asked for again while the window does not cover the display,
  // doubling from the first to the last.
  static constexpr std::uint64_t kCoverRetryMs = 500;
  static constexpr std::uint64_t kCoverRetryMaxMs = 8000;

 private:
  bool Active() const { return window_.DisplayTaken() && seen_; }
  void KeepCovering();
  void TakeFocus();
  void Seen(bool seen);

  Clock& clock_;
  PresenceWindow& window_;
  bool seen_ = true;
  bool showAsked_ = false;
  bool everShown_ = false;
  Point lastMove_ = {0, 0};
  std::uint64_t nextStateCheckMs_ = 0;
  std::uint64_t nextCoverMs_ = 0;
  std::uint64_t coverRetryMs_ = kCoverRetryMs;
  std::uint64_t windowManagerArrivedMs_ = 0;  // 0: none lately
  std::uint64_t nextFocusAskMs_ = 0;
  bool coveredForNewManager_ = true;
  bool playerMoved_ = false;
  std::uint64_t askPointerUntilMs_ = 0;  // 0: the display not yet taken
};

}  // namespace pelmora
