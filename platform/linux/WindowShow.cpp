// On X11, SDL shows a window by mapping it and then waiting, without a bound, for the server
// to say it is mapped; under a window manager that is the manager's say. So the window is
// mapped here and the game goes on: SDL reports it shown when the map arrives. Other video
// drivers do it SDL's way.
#include "platform/WindowShow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

namespace pelmora {
namespace {

// The window's X display and window; none when the video driver is not X11's.
struct X11Window {
  Display* display;
  Window window;
};
std::optional<X11Window> X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return X11Window{info.info.x11.display, info.info.x11.window};
}

XErrorHandler previousErrorHandler = nullptr;
Window gameWindow = None;

// The requests whose errors are races with a window manager, and the error each gives then.
// The questions SDL and the game ask about windows the window manager owns (the frame it put
// around the game's window, which it destroys when it reframes the window or starts anew) fail
// with BadWindow (BadDrawable for the geometry) when that window has just gone. The focus,
// asked for the game's window after a look found it shown, fails with BadMatch when the
// window manager unmapped it in between.
struct Race {
  unsigned char request;
  unsigned char error;
  bool gameWindow;  // the error names the game's own window; else any window but it
};
constexpr std::array<Race, 8> kRaces = {{
    {X_GetWindowAttributes, BadWindow, false},
    {X_GetGeometry, BadDrawable, false},
    {X_GetGeometry, BadWindow, false},
    {X_QueryTree, BadWindow, false},
    {X_TranslateCoords, BadWindow, false},
    {X_GetProperty, BadWindow, false},
    {X_SetInputFocus, BadWindow, false},
    {X_SetInputFocus, BadMatch, true},
}};

bool IsRace(const XErrorEvent& error) {
  return std::any_of(kRaces.begin(), kRaces.end(), [&](const Race& race) {
    return race.request == error.request_code && race.error == error.error_code &&
           race.gameWindow == (error.resourceid == gameWindow);
  });
}

// A race lost fails its request only; any other error goes to the handler there before.
// (Xlib forbids requests here: the error says all there is to know.)
int SurviveRaces(Display* display, XErrorEvent* error) {
  if (IsRace(*error)) return 0;
  return previousErrorHandler != nullptr ? previousErrorHandler(display, error) : 0;
}

// A request about the window to whichever window manager runs: the root window's client
// message that window managers listen for (nobody gets it when none runs).
void AskWindowManager(Display* display, Window xWindow, const char* message, std::initializer_list<long> data) {
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = xWindow;
  request.xclient.message_type = XInternAtom(display, message, False);
  request.xclient.format = 32;
  std::copy(data.begin(), data.end(), request.xclient.data.l);
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureNotifyMask | SubstructureRedirectMask, &request);
}

// With no window manager nothing else gives the window the keyboard: it takes it, as SDL would.
// Only a window the server shows may have it; under a manager the window is not shown until
// the manager maps it, and the manager gives the focus. (A manager starting just now may hide
// it between the look and the request, which the server then refuses.)
void FocusIfViewable(Display* display, Window xWindow) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, xWindow, &attributes) == 0 || attributes.map_state != IsViewable) return;
  XSetInputFocus(display, xWindow, RevertToParent, CurrentTime);
}

}  // namespace

// Xlib's own handler, and SDL's, which hands errors on to it, print the error and end the
// program. A window manager that starts, or reframes the window, destroys windows that SDL
// then asks about (its frame, while SDL reads where the window stands): such an error is a
// race lost, not a fault of the game, and fails that request only. Any other error, and any
// error about the game's own window but the focus's, goes to the handler that was there
// before.
void SurviveWindowSystemErrors(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11WindowOf(window);
  if (!x11) return;
  gameWindow = x11->window;
  const XErrorHandler previous = XSetErrorHandler(SurviveRaces);
  if (previous != SurviveRaces) previousErrorHandler = previous;
}

// The Motif hints, which window managers read for the frame a window wants: here, decorations
// given, and none of them. SDL sets them only when a window manager has already defined their
// atom; on a bare X server it marks the window transient for the root instead, which a window
// manager that starts later does not take for "no frame" (fluxbox gives it a title bar, which
// stays even in full screen, pushing the frame's bottom rows off the screen). Both are put
// right here, so that the window is the same to whichever window manager comes, and when.
void AskForNoFrame(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11WindowOf(window);
  if (!x11) return;
  const auto [display, xWindow] = *x11;
  constexpr long kDecorationsGiven = 1L << 1;
  const std::array<long, 5> hints = {kDecorationsGiven, 0, 0, 0, 0};  // flags, functions, decorations, input, status
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, xWindow, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints.data()),
                  static_cast<int>(hints.size()));
  Window owner = None;
  if (XGetTransientForHint(display, xWindow, &owner) != 0 && owner == DefaultRootWindow(display)) {
    XDeleteProperty(display, xWindow, XA_WM_TRANSIENT_FOR);
  }
  XFlush(display);
}

void ShowWithoutWaiting(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11WindowOf(window);
  if (!x11) return SDL_ShowWindow(window);
  const auto [display, xWindow] = *x11;
  XMapRaised(display, xWindow);
  XSync(display, False);  // the server's answer only, not the window manager's
  FocusIfViewable(display, xWindow);
  XFlush(display);
}

void AskForFocus(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11WindowOf(window);
  if (!x11) return SDL_RaiseWindow(window);
  const auto [display, xWindow] = *x11;
  // The request a task bar or pager sends when the player picks a window: window managers
  // that keep applications from taking the focus (metacity) grant it, as they do to a pager.
  constexpr long kSourcePager = 2;
  XRaiseWindow(display, xWindow);
  AskWindowManager(display, xWindow, "_NET_ACTIVE_WINDOW", {kSourcePager, CurrentTime});
  XSync(display, False);
  // A window manager gets the request; without one nobody does.
  if (!XGetSelectionOwner(display, XInternAtom(display, "WM_S0", False))) FocusIfViewable(display, xWindow);
  XFlush(display);
}

bool WindowPlacement(SDL_Window* window, Point& position, Point& size) {
  const std::optional<X11Window> x11 = X11WindowOf(window);
  if (!x11) return false;
  const auto [display, xWindow] = *x11;
  XWindowAttributes attributes;
  Window child = None;
  if (XGetWindowAttributes(display, xWindow, &attributes) == 0 ||
      !XTranslateCoordinates(display, xWindow, attributes.root, 0, 0, &position.x, &position.y, &child)) {
    return false;
  }
  size = {attributes.width, attributes.height};
  return true;
}

namespace {

// The values of a window's property of atoms or windows, read in place (none if it has none,
// or the window went away): whether `id` is among them, and the value when there is one only.
struct Ids {
  bool holds = false;
  XID only = None;
};
Ids ReadIds(Display* display, Window window, Atom property, Atom type, XID id = None) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Ids ids;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &after,
                         &data) == Success &&
      actualType == type && format == 32 && data != nullptr && count > 0) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);  // format 32 comes as longs
    ids.holds = std::find(values, values + count, id) != values + count;
    ids.only = count == 1 ? values[0] : None;
  }
  if (data != nullptr) XFree(data);
  return ids;
}

}  // namespace

// A window manager that runs names a window of its own on the root, which names itself too
// (a name left on the root by one that ended names a window that is gone); it lists the marks
// it keeps on the root.
bool MarkedFullScreen(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11WindowOf(window);
  if (!x11) return true;
  const auto [display, xWindow] = *x11;
  XWindowAttributes attributes;  // a window not shown has no mark yet, or no longer
  if (XGetWindowAttributes(display, xWindow, &attributes) == 0 || attributes.map_state != IsViewable) return true;
  const Window root = DefaultRootWindow(display);
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  if (check == None || fullScreen == None) return true;
  const Window named = ReadIds(display, root, check, XA_WINDOW).only;
  if (named == None || ReadIds(display, named, check, XA_WINDOW).only != named) return true;
  if (!ReadIds(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, fullScreen).holds) return true;
  return ReadIds(display, xWindow, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, fullScreen).holds;
}

// Leaving SDL's full-screen state while the window is unmapped asks no window manager: SDL
// only sets the window's state property, as a program does before it maps a window.
void FullScreenOutOfView(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11WindowOf(window);
  if (!x11) return;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x11->display, x11->window, &attributes) == 0 || attributes.map_state != IsUnmapped) return;
  SDL_SetWindowFullscreen(window, 0);
}

// The request SDL sends, without its wait. (Leaving SDL's state may have set the window's state
// property without full screen, which some window managers take.)
void FullScreenBackInView(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11WindowOf(window);
  if (!x11 || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) return;
  const auto [display, xWindow] = *x11;
  constexpr long kAdd = 1, kSourceApplication = 1;
  const auto fullScreen = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
  AskWindowManager(display, xWindow, "_NET_WM_STATE", {kAdd, fullScreen, 0, kSourceApplication});
  XFlush(display);
}

// A window manager announces itself with this property of the root window, which it sets as
// it starts. The root's property changes reach the game as SDL's window-system events.
void WatchForWindowManagers(SDL_Window* window) {
  const std::optional<X11Window> x11 = X11WindowOf(window);
  if (!x11) return;
  Display* display = x11->display;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, root, &attributes) == 0) return;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  XSelectInput(display, root, attributes.your_event_mask | PropertyChangeMask);
  XFlush(display);
}

bool WindowManagerArrived(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return false;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type != PropertyNotify || x.xproperty.state != PropertyNewValue) return false;
  Display* display = x.xproperty.display;
  return x.xproperty.window == DefaultRootWindow(display) &&
         x.xproperty.atom == XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
}

// The window system says so to the window itself: reparented into a frame or out of it, and
// configured (moved inside the frame, or, in an event the window manager sends, with its frame).
bool WindowPlacedAnew(SDL_Window* window, const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return false;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type != ReparentNotify && x.type != ConfigureNotify) return false;
  const std::optional<X11Window> x11 = X11WindowOf(window);
  return x11 && (x.type == ReparentNotify ? x.xreparent.window : x.xconfigure.window) == x11->window;
}

}  // namespace pelmora
