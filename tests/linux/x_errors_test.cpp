// The X errors the game survives, on a real X server (an Xvfb of the test's own): the errors of
// the requests that race with a window manager, about windows that went away, fail those
// requests only; every other error reaches the handler that was there before.
// GoogleTest first: Xlib defines None as a macro.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "linux/child_process.h"
#include "platform/Process.h"
#include "platform/WindowShow.h"

namespace pelmora {
namespace {

using namespace std::chrono_literals;

// The errors the handler there before was given: request and error codes.
struct Seen {
  int request;
  int error;
};
std::vector<Seen> handedOn;
int Record(Display* /*display*/, XErrorEvent* error) {
  handedOn.push_back({error->request_code, error->error_code});
  return 0;
}

class XErrorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<test::Xvfb>(std::vector<std::string>{"-screen", "0", "640x480x24", "-nolisten", "tcp"});
    ASSERT_TRUE(server_->Ready()) << "Xvfb did not start";
    ::setenv("DISPLAY", server_->display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    // As the game does before SDL starts: no session bus launched for this X server, which
    // would write its address in the tester's home.
    PrepareEnvironment();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("Mistrane", 0, 0, 320, 240, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(window_, &info), SDL_TRUE);
    display_ = info.info.x11.display;
    xWindow_ = info.info.x11.window;
    // The handler there before: here one that records what reaches it.
    handedOn.clear();
    XSetErrorHandler(Record);
    SurviveWindowSystemErrors(window_);
  }
  void TearDown() override {
    // A case may have destroyed the game's window behind SDL's back: SDL's own destroying of
    // it then fails, which is no concern here.
    if (display_ != nullptr) XSetErrorHandler(Record);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    if (display_ != nullptr) XSync(display_, False);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // A window that went away: made and destroyed again, as a window manager's frame.
  Window GoneWindow() {
    const Window gone = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display_, gone);
    XSync(display_, False);
    return gone;
  }

  std::unique_ptr<test::Xvfb> server_;
  SDL_Window* window_ = nullptr;
  Display* display_ = nullptr;
  Window xWindow_ = None;
};

TEST_F(XErrorsTest, RacesWithAWindowManagerFailOnlyTheirRequest) {
  const Window gone = GoneWindow();
  XWindowAttributes attributes;
  EXPECT_EQ(XGetWindowAttributes(display_, gone, &attributes), 0);
  Window root = None, child = None, parent = None;
  Window* children = nullptr;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0, count = 0;
  EXPECT_EQ(XGetGeometry(display_, gone, &root, &x, &y, &w, &h, &border, &depth), 0);
  EXPECT_EQ(XQueryTree(display_, gone, &root, &parent, &children, &count), 0);
  EXPECT_EQ(XTranslateCoordinates(display_, gone, DefaultRootWindow(display_), 0, 0, &x, &y, &child), False);
  // The game's window, hidden by a window manager between the look and the request.
  XSetInputFocus(display_, xWindow_, RevertToParent, CurrentTime);
  XSync(display_, False);
  EXPECT_TRUE(handedOn.empty()) << handedOn.size() << " errors handed on, the first of request "
                                << handedOn.front().request << ", error " << handedOn.front().error;
}

TEST_F(XErrorsTest, EveryOtherErrorReachesTheHandlerThereBefore) {
  struct Case {
    const char* what;
    void (*make)(Display*, Window game, Window gone);
    int request;
    int error;
  };
  const Case kCases[] = {
      // A request that no window manager races with, on a window that went away.
      {"map a gone window", [](Display* d, Window, Window gone) { XMapWindow(d, gone); }, X_MapWindow, BadWindow},
      // Drawing between drawables of different depths: a fault of the drawing, not a race.
      {"copy between depths",
       [](Display* d, Window game, Window) {
         const Pixmap bitmap = XCreatePixmap(d, game, 8, 8, 1);
         XCopyArea(d, bitmap, game, DefaultGC(d, DefaultScreen(d)), 0, 0, 8, 8, 0, 0);
         XFreePixmap(d, bitmap);
       },
       X_CopyArea, BadMatch},
      {"name of no atom", [](Display* d, Window, Window) { XFree(XGetAtomName(d, 0x7FFFFFF)); }, X_GetAtomName, BadAtom},
      // Last, as it ends the game's window.
      // A question about the game's own window failing means the game's window is gone.
      {"attributes of the game's window destroyed",
       [](Display* d, Window game, Window) {
         XDestroyWindow(d, game);
         XWindowAttributes attributes;
         XGetWindowAttributes(d, game, &attributes);
       },
       X_GetWindowAttributes, BadWindow},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    handedOn.clear();
    c.make(display_, xWindow_, GoneWindow());
    XSync(display_, False);
    ASSERT_EQ(handedOn.size(), 1u);
    EXPECT_EQ(handedOn[0].request, c.request);
    EXPECT_EQ(handedOn[0].error, c.error);
  }
}

}  // namespace
}  // namespace pelmora
