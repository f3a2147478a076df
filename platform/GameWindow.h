#pragma once
// The game window frmPelmora: the program's only window, its two timers and its event pump.
//
// Everything happens on one thread. Handlers run only inside DoEvents (and OnLoad inside the
// first hWnd()), one at a time, never interrupted by another.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/GameState.h"
#include "game/Rules.h"
#include "platform/Clock.h"
#include "platform/DirectDraw.h"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

namespace pelmora {

// The window's look.
inline constexpr std::string_view kWindowCaption = "Mistrane";
inline constexpr int kCursorSize = 32;  // pixels, fully transparent

// The key the window reports for Escape; the mouse buttons it reports are the rules' own
// kLeftButton and kRightButton.
inline constexpr int kKeyEscape = 27;
// Shift state of OnMouseDown: a sum of these.
inline constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;

// The handlers a window delivers its events to. Each does nothing until overridden.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  virtual void OnLoad() {}
  virtual void OnUnload() {}                 // closing the window or a quit request
  virtual void OnKeyPress(int /*charCode*/) {}  // ASCII code of the key; Escape = 27
  // x, y: frame coordinates, clamped into the frame (0..kFrameWidth - 1, 0..kFrameHeight - 1).
  virtual void OnMouseMove(int /*x*/, int /*y*/) {}
  // button: kLeftButton or kRightButton; shift: kShiftMask | kCtrlMask | kAltMask held.
  virtual void OnMouseDown(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) {}
  virtual void OnGibierTick() {}
  virtual void OnViseurTick() {}
};

// A periodic timer on the platform's clock. Its ticks are delivered by the window's DoEvents.
class Timer {
 public:
  Timer(Clock& clock, int loadIntervalMs) : clock_(clock), loadIntervalMs_(loadIntervalMs) {}

  // The interval in milliseconds; 0 while stopped.
  int Interval() const { return intervalMs_; }
  // A new interval counts from now. 0 (or less) stops the timer and reads back as 0.
  void SetInterval(int ms);

  // Platform-internal. Start(): begins at the load interval, counting from now.
  // TakeTick(): true if a tick is due now; the next one is one interval after the one due,
  // or one interval from now if the timer fell behind by more (a late timer ticks once).
  void Start() { SetInterval(loadIntervalMs_); }
  bool TakeTick();

 private:
  Clock& clock_;
  int loadIntervalMs_;
  int intervalMs_ = 0;
  std::uint64_t dueMs_ = 0;
};

namespace dd {
class Screen;
}
class PresenceWindow;
class WindowPresence;

class GameWindow {
 public:
  // Nothing happens until the first hWnd(). Clock and events must outlive the window.
  GameWindow(Clock& clock, WindowEvents& events);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // The window's handle. The first use loads the window: a hidden, borderless window (in
  // the task bar, so that a player who switched away finds it again), captioned "Mistrane", with a blank icon and a fully transparent 32 x 32
  // pointer; then both timers start at their load intervals and OnLoad runs.
  // nullptr if loading failed (no display): LoadError() says why, and OnLoad never runs.
  WindowHandle hWnd();
  bool Loaded() const { return window_ != nullptr; }
  const std::string& LoadError() const { return loadError_; }

  // Shows the loaded window and asks for the focus, without waiting for a window manager
  // to do either.
  void Show();

  // The event pump: the pending input and window events first, in arrival order (mouse
  // motion -> OnMouseMove, left/right press -> OnMouseDown, a key -> OnKeyPress, close or
  // quit -> OnUnload (once in the window's life); hidden or minimised -> the game goes on
  // unseen, shown or restored -> the frame whole again, the focus asked for, full screen again
  // if the window no longer covers the display; focus gained/lost -> pointer kept in /
  // released; a lost device is noted for the next present),
  // then the due ticks: tmrGibier, then tmrViseur, each at most once. At most kEventBatch
  // events are handled in one call; the rest wait, in order, for the next: a flood of input
  // never keeps the loop from its frames, and Escape or closing behind it is reached within
  // a few. Returns at once, and dispatches nothing more, after EndProgram(). Allocates
  // nothing. Tests script input with SDL_PushEvent (the dummy video driver delivers it) and
  // time with a ManualClock.
  void DoEvents();
  static constexpr int kEventBatch = 16384;

  // The colour of a pixel of the window as last presented (the primary surface), 8 bits a
  // channel, red in the low byte; black before the first present; kInvalidColour outside.
  Colour ReadPixel(int x, int y) const;

  // Whether the window shows exactly the last frame presented, so that presenting the same
  // pixels again would show nothing new; and, for when there is nothing new to present, a wait
  // until the display's next refresh, where a present would have returned.
  bool ShowsLastFrame() const;
  void WaitForRefresh();

  // The window's font (Times New Roman 36 points bold, built into the program).
  const dd::Font& font() const { return font_; }

  // Ends the program's life in the window: no further event or tick is dispatched, from the
  // rest of the current DoEvents on. The caller then returns from Main.
  void EndProgram() { ended_ = true; }
  bool Ended() const { return ended_; }

  Timer tmrGibier;
  Timer tmrViseur;

  // Platform-internal.
  SDL_Window* sdlWindow() const { return window_; }
  dd::Screen& screen() { return *screen_; }

 private:
  bool Load();
  void Unload();
  void Dispatch(const SDL_Event& event);
  void DispatchTicks();
  void Unloading();

  Clock& clock_;  // for the screen, which waits on it for the display
  WindowEvents& events_;
  bool loadTried_ = false;
  bool videoInit_ = false;
  bool ended_ = false;
  bool unloaded_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Cursor* cursor_ = nullptr;
  dd::Font font_;
  std::unique_ptr<dd::Screen> screen_;
  // Its place on the desktop: full screen, the keyboard, the pointer (WindowPresence.h).
  std::unique_ptr<PresenceWindow> presenceWindow_;
  std::unique_ptr<WindowPresence> presence_;
  std::string loadError_;
};

// Platform-internal: starts SDL's video (counted: each success wants its SDL_QuitSubSystem).
// Only a real video driver is used, one that shows on a screen (x11, wayland, kmsdrm, windows,
// emscripten), unless SDL_VIDEODRIVER names another: with no display there is no game, rather
// than a game running unseen. False, with `error` saying why (each driver's reason), when none
// starts.
bool StartVideo(std::string& error);

// The window's client rectangle, (0, 0, width, height), and a client point turned into screen
// coordinates. Once the display is taken the window covers the emulated screen at
// (0, 0), so both are the identity there. false for a window that is not loaded.
bool GetClientRect(WindowHandle window, dd::Rect& rect);
bool ClientToScreen(WindowHandle window, Point& point);

}  // namespace pelmora
