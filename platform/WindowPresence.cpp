#include "platform/WindowPresence.h"

#include <algorithm>

namespace pelmora {

void WindowPresence::Show() {
  window_.Map();
  showAsked_ = true;
  window_.AskFocus();
}

void WindowPresence::Seen(bool seen) {
  if (seen == seen_) return;
  seen_ = seen;
  window_.SetSeen(seen);
}

void WindowPresence::Change(WindowChange change, Point where) {
  switch (change) {
    // Minimised, on another workspace or hidden: the game goes on unseen, and draws nothing
    // on the screen until it is back.
    case WindowChange::kHidden:
      Seen(false);
      break;
    case WindowChange::kShown:
      everShown_ = true;
      [[fallthrough]];
    case WindowChange::kRestored:
      Seen(true);
      window_.ShowAgain();
      KeepCovering();
      TakeFocus();
      break;
    case WindowChange::kFocusGained:
      window_.KeepPointer(true);
      if (!playerMoved_) askPointerUntilMs_ = clock_.NowMs() + kAskPointerMs;
      break;
    case WindowChange::kFocusLost:
      window_.KeepPointer(false);
      break;
    case WindowChange::kExposed:
      window_.ShowAgain();
      break;
    // A window manager that came after the window frames it, or places it, as it likes.
    case WindowChange::kMoved:
      lastMove_ = where;
      [[fallthrough]];
    case WindowChange::kResized:
      window_.ShowAgain();
      KeepCovering();
      break;
    // The window manager is most likely still at work on the window: whether it then covers
    // the display is for the next look. Where the pointer stands in it is asked at once, the
    // player's own motions notwithstanding: a window moved under a still pointer gets no
    // motion, and the last one it got may have been for where it stood before.
    case WindowChange::kPlaced:
      if (window_.DisplayTaken()) window_.AskPointer();
      break;
    // A window manager that starts now may leave the window framed, or without the keyboard.
    case WindowChange::kWindowManagerArrived:
      windowManagerArrivedMs_ = clock_.NowMs();
      nextFocusAskMs_ = windowManagerArrivedMs_ + kFocusAskMs;
      coveredForNewManager_ = false;
      break;
  }
}

// Until the first motion arrives, the pointer may have been moved by what sends the game no
// motion (the system placing it, a window manager moving the window under it): for a few
// seconds after the display is taken, and after the window gains the focus, the game asks
// where it stands on each pass.
void WindowPresence::BeforeEvents() {
  if (playerMoved_ || !window_.DisplayTaken()) return;
  const std::uint64_t now = clock_.NowMs();
  if (askPointerUntilMs_ == 0) askPointerUntilMs_ = now + kAskPointerMs;
  if (now <= askPointerUntilMs_) window_.AskPointer();
}

void WindowPresence::AfterEvents() {
  const std::uint64_t now = clock_.NowMs();
  // Twice a second the window's state is checked against what the game needs, for what no
  // event said: a window manager starting just as the window was shown may have lost the
  // request to map it, or framed it while it was hidden; and an event may have come while a
  // new request for full screen had to wait.
  if (showAsked_ && window_.DisplayTaken() && now >= nextStateCheckMs_) {
    nextStateCheckMs_ = now + kStateCheckMs;
    const PresenceWindow::State state = window_.Now();
    if (!everShown_ && state.hidden) {
      window_.Map();
    } else {
      Seen(!state.hidden && !state.minimised);
      KeepCovering();
    }
  }
  // A window manager that starts while the window shows takes it over as it finds it: framed,
  // or without the full-screen state, and the keyboard elsewhere. Once it had a moment to take
  // the window over, the window asks for full screen anew; then, for a few seconds, it asks
  // for the keyboard while it does not have it.
  if (windowManagerArrivedMs_ == 0) return;
  if (now > windowManagerArrivedMs_ + kNewWindowManagerMs) {
    windowManagerArrivedMs_ = 0;
    return;
  }
  if (now < nextFocusAskMs_) return;
  nextFocusAskMs_ = now + kFocusAskMs;
  const PresenceWindow::State state = window_.Now();
  if (!coveredForNewManager_ && !state.hidden && !state.minimised) {
    coveredForNewManager_ = true;
    Seen(true);
    if (window_.DisplayTaken()) window_.Cover(lastMove_);
  }
  if (!state.focused) TakeFocus();
}

// Once the display is taken and the window shows, it covers the whole display; when it does
// not (a window manager arrived after it, or the screen changed size), it asks for full screen
// anew. A window manager that keeps refusing is asked again less and less often.
void WindowPresence::KeepCovering() {
  if (!Active()) return;
  if (window_.CoversDisplay(lastMove_)) {
    coverRetryMs_ = kCoverRetryMs;
    nextCoverMs_ = 0;
    return;
  }
  const std::uint64_t now = clock_.NowMs();
  if (now < nextCoverMs_) return;
  window_.Cover(lastMove_);
  TakeFocus();
  nextCoverMs_ = now + coverRetryMs_;
  coverRetryMs_ = std::min(coverRetryMs_ * 2, kCoverRetryMaxMs);
}

// The keyboard focus, so that Escape works without a click first.
void WindowPresence::TakeFocus() {
  if (Active()) window_.AskFocus();
}

}  // namespace pelmora
