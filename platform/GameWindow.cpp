#include "platform/GameWindow.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/Screen.h"
#include "platform/SdlDriver.h"
#include "platform/VideoChoice.h"
#include "platform/WindowPresence.h"
#include "platform/WindowShow.h"

namespace pelmora {
namespace {

constexpr int kCursorMaskBytes = kCursorSize * kCursorSize / 8;

int ClampX(int x) { return std::clamp(x, 0, dd::kScreenWidth - 1); }
int ClampY(int y) { return std::clamp(y, 0, dd::kScreenHeight - 1); }

int ShiftState() {
  const SDL_Keymod mod = SDL_GetModState();
  return ((mod & KMOD_SHIFT) != 0 ? kShiftMask : 0) | ((mod & KMOD_CTRL) != 0 ? kCtrlMask : 0) |
         ((mod & KMOD_ALT) != 0 ? kAltMask : 0);
}

// The character code a key press gives, 0 for keys that give none.
int CharCode(const SDL_Keysym& key) {
  if (key.sym <= 0 || key.sym >= 128) return 0;
  int code = key.sym;
  if ((key.mod & KMOD_SHIFT) != 0 && code >= 'a' && code <= 'z') code += 'A' - 'a';
  return code;
}

// The game window as its presence rules see it: SDL's window, the screen that shows the frame
// in it, and the window system's own calls where SDL's would wait for a window manager.
class SdlPresenceWindow final : public PresenceWindow {
 public:
  SdlPresenceWindow(SDL_Window* window, dd::Screen& screen) : window_(window), screen_(screen) {}

  bool DisplayTaken() const override { return screen_.Taken(); }
  State Now() const override {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    return {(flags & SDL_WINDOW_HIDDEN) != 0, (flags & SDL_WINDOW_MINIMIZED) != 0,
            (flags & SDL_WINDOW_INPUT_FOCUS) != 0};
  }
  // (SDL says a full-screen window stands at its display's corner: where it really stands is
  // the window system's word, or the last move event's.)
  bool CoversDisplay(Point lastMove) const override {
    Point position = lastMove, size = {0, 0};
    if (!WindowPlacement(window_, position, size)) SDL_GetWindowSize(window_, &size.x, &size.y);
    return screen_.Covers(position, size) && MarkedFullScreen(window_);
  }

  void Map() override { ShowWithoutWaiting(window_); }
  void Cover(Point& position) override { screen_.Cover(position); }
  void AskFocus() override { AskForFocus(window_); }
  void AskPointer() override { screen_.AskPointer(); }
  void SetSeen(bool seen) override { screen_.SetSeen(seen); }
  void ShowAgain() override { screen_.ShowAgain(); }
  void KeepPointer(bool keep) override { SDL_SetWindowGrab(window_, keep ? SDL_TRUE : SDL_FALSE); }

 private:
  SDL_Window* window_;
  dd::Screen& screen_;
};

}  // namespace

bool StartVideo(std::string& error) {
  return StartSdlDriver(SDL_INIT_VIDEO, VideoDriverUsable, "this SDL has no driver for a real screen", error,
                        VideoDriverCanStart);
}

GameWindow::GameWindow(Clock& clock, WindowEvents& events)
    : tmrGibier(clock, kGibierIntervalMs), tmrViseur(clock, kViseurIntervalMs), clock_(clock), events_(events) {}

GameWindow::~GameWindow() { Unload(); }

void GameWindow::Unload() {
  presence_.reset();
  presenceWindow_.reset();
  screen_.reset();  // gives the display back first
  if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  cursor_ = nullptr;
  window_ = nullptr;
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoInit_ = false;
}

WindowHandle GameWindow::hWnd() {
  if (!loadTried_) {
    loadTried_ = true;
    if (!Load()) {
      Unload();
      return nullptr;
    }
    tmrGibier.Start();
    tmrViseur.Start();
    events_.OnLoad();
  }
  return Loaded() ? this : nullptr;
}

bool GameWindow::Load() {
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  // The click that gives the window focus is a click of the game too.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SetSystemVideoHints();

  if (std::string why; !StartVideo(why)) {
    loadError_ = "no display: " + why;
    return false;
  }
  videoInit_ = true;
  // The software path draws straight into the window's framebuffer where the video driver
  // has one (X11), not through a texture; elsewhere (Wayland) the texture is its only way.
  if (SoftwareDrawsIntoWindow(SDL_GetCurrentVideoDriver())) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Placed at (0, 0) with the desktop's size from the start: without a window manager that is
  // the only way a window really covers the screen. Hidden until Show().
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) desktop.w = dd::kScreenWidth, desktop.h = dd::kScreenHeight;
  const std::string caption(kWindowCaption);
  // In the task bar, and so in Alt+Tab, like any window: a player who switched away finds
  // the game again there.
  window_ = SDL_CreateWindow(caption.c_str(), 0, 0, desktop.w, desktop.h, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (window_ == nullptr) {
    loadError_ = std::string("cannot make the game window: ") + SDL_GetError();
    return false;
  }
  SurviveWindowSystemErrors(window_);
  AskForNoFrame(window_);
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kCursorSize, kCursorSize, 32, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_FillRect(icon, nullptr, 0);  // fully transparent: a blank icon
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  const std::array<Uint8, kCursorMaskBytes> clear{};  // data 0 and mask 0: transparent
  cursor_ = SDL_CreateCursor(clear.data(), clear.data(), kCursorSize, kCursorSize, 0, 0);
  if (cursor_ != nullptr) SDL_SetCursor(cursor_);

  screen_ = std::make_unique<dd::Screen>(window_, clock_);
  if (!screen_->Valid()) {
    loadError_ = "cannot make the " + dd::ScreenModeText() + " screen: " + SDL_GetError();
    return false;
  }
  presenceWindow_ = std::make_unique<SdlPresenceWindow>(window_, *screen_);
  presence_ = std::make_unique<WindowPresence>(clock_, *presenceWindow_);
  return true;
}

void GameWindow::Show() {
  if (window_ == nullptr) return;
  WatchForWindowManagers(window_);
  presence_->Show();
}

void GameWindow::DoEvents() {
  if (ended_ || window_ == nullptr) return;
  // One pump of the window system, then the queue in arrival order, a slice at a time and
  // without pumping again, up to the batch: SDL_PollEvent would pump before every event.
  presence_->BeforeEvents();
  SDL_PumpEvents();
  constexpr int kSlice = 64;
  std::array<SDL_Event, kSlice> events;
  for (int handled = 0; !ended_ && handled < kEventBatch;) {
    const int got = SDL_PeepEvents(events.data(), std::min(kSlice, kEventBatch - handled), SDL_GETEVENT,
                                   SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (got <= 0) break;
    for (int i = 0; i < got && !ended_; ++i) Dispatch(events[i]);
    handled += got;
  }
  if (!ended_) presence_->AfterEvents();
  if (!ended_) DispatchTicks();
}

void GameWindow::Dispatch(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      if (event.motion.which != dd::Screen::kAskedPointer) {
        presence_->PlayerMoved();
        screen_->PointerReported();
      }
      events_.OnMouseMove(ClampX(event.motion.x), ClampY(event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT) {
        const int button = event.button.button == SDL_BUTTON_LEFT ? kLeftButton : kRightButton;
        events_.OnMouseDown(button, ShiftState(), ClampX(event.button.x), ClampY(event.button.y));
      }
      break;
    case SDL_KEYDOWN:
      if (const int code = CharCode(event.key.keysym); code != 0) events_.OnKeyPress(code);
      break;
    case SDL_QUIT:
      Unloading();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.windowID != SDL_GetWindowID(window_)) break;  // another window of the process
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          Unloading();
          break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
          presence_->Change(WindowChange::kHidden);
          break;
        case SDL_WINDOWEVENT_SHOWN:
          presence_->Change(WindowChange::kShown);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          presence_->Change(WindowChange::kRestored);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          presence_->Change(WindowChange::kFocusGained);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          presence_->Change(WindowChange::kFocusLost);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          presence_->Change(WindowChange::kExposed);
          break;
        case SDL_WINDOWEVENT_MOVED:
          presence_->Change(WindowChange::kMoved, {event.window.data1, event.window.data2});
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          presence_->Change(WindowChange::kResized);
          break;
        default:
          break;
      }
      break;
    case SDL_SYSWMEVENT:
      if (WindowManagerArrived(event)) presence_->Change(WindowChange::kWindowManagerArrived);
      if (WindowPlacedAnew(window_, event)) presence_->Change(WindowChange::kPlaced);
      break;
    // What the renderer's target textures held is gone (Direct3D 9 resets its device when the
    // window is restored or resized), the renderer and its other textures are not: the next
    // present shows the whole frame again. Making the output anew would cost up to a second
    // (under Wine) of a window that shows nothing.
    case SDL_RENDER_TARGETS_RESET:
      screen_->ShowAgain();
      break;
    case SDL_RENDER_DEVICE_RESET:
      screen_->MarkLost();
      break;
    default:
      break;
  }
}

// Closing the window sends both a close and a quit request; the window unloads once.
void GameWindow::Unloading() {
  if (unloaded_) return;
  unloaded_ = true;
  events_.OnUnload();
}

void GameWindow::DispatchTicks() {
  if (tmrGibier.TakeTick()) events_.OnGibierTick();
  if (!ended_ && tmrViseur.TakeTick()) events_.OnViseurTick();
}

bool GameWindow::ShowsLastFrame() const { return screen_ != nullptr && screen_->ShowsPrimary(); }

void GameWindow::WaitForRefresh() {
  if (screen_ != nullptr) screen_->KeepPace();
}

Colour GameWindow::ReadPixel(int x, int y) const { return screen_ != nullptr ? screen_->ReadPixel(x, y) : dd::kInvalidColour; }

bool GetClientRect(WindowHandle window, dd::Rect& rect) {
  if (window == nullptr || !window->Loaded()) return false;
  if (window->screen().Taken()) {
    rect = dd::Rect{0, 0, dd::kScreenWidth, dd::kScreenHeight};
    return true;
  }
  int w = 0, h = 0;
  SDL_GetWindowSize(window->sdlWindow(), &w, &h);
  rect = dd::Rect{0, 0, w, h};
  return true;
}

bool ClientToScreen(WindowHandle window, Point& point) {
  if (window == nullptr || !window->Loaded()) return false;
  if (window->screen().Taken()) return true;
  int x = 0, y = 0;
  SDL_GetWindowPosition(window->sdlWindow(), &x, &y);
  point.x += x;
  point.y += y;
  return true;
}

}  // namespace pelmora
