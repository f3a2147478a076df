#pragma once
// The platform tests' own fixtures: a window whose events are recorded, the display taken on
// it, and synthetic SDL events. The rest of what they use is the tests' kit (test_kit.h).

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "display/Display.h"
#include "platform/Clock.h"
#include "platform/DirectDraw.h"
#include "platform/GameWindow.h"
#include "test_kit.h"

namespace pelmora::test {

// Records every event the window delivers, one line each ("move 3 4", "down 1 0 3 4",
// "key 27", "gibier", "viseur", "load", "unload").
class RecordingEvents : public WindowEvents {
 public:
  void OnLoad() override { Note("load"); }
  void OnUnload() override;
  void OnKeyPress(int charCode) override { Note("key " + std::to_string(charCode)); }
  void OnMouseMove(int x, int y) override;
  void OnMouseDown(int button, int shift, int x, int y) override;
  void OnGibierTick() override { Note("gibier"); }
  void OnViseurTick() override { Note("viseur"); }

  std::vector<std::string> log;
  int delivered = 0;                  // events delivered, recorded or not
  bool record = true;                 // false: only count (records allocate)
  GameWindow* endOnUnload = nullptr;  // when set, unloading ends the program like ShutDown

 private:
  template <typename Text>
  void Note(Text&& line) {
    ++delivered;
    if (record) log.push_back(std::string(line));
  }
};

// The window loaded on a hand-driven clock, and the display taken on it as start-up takes it
// (Display::Open: display object, cooperative level, 1024 x 768 x 16, primary, back buffer,
// clipper), without the sprites; its back buffer keeps its pixels when presented.
struct DisplayRig {
  // The window runs on `windowClock` when given, else on `clock`.
  explicit DisplayRig(Clock* windowClock = nullptr);

  // Fills the back buffer with `colour` and presents it; the present's result.
  dd::HRESULT PresentFilled(Colour colour);

  ManualClock clock;
  RecordingEvents events;
  GameWindow window;
  Display display;
  std::unique_ptr<dd::DirectDraw7>& draw = display.directDraw;
  std::unique_ptr<dd::DirectDrawSurface7>& primary = display.primary;
  std::unique_ptr<dd::DirectDrawSurface7>& back = display.backBuffer;
};

// Pushes a synthetic event, as the dummy video driver accepts.
void PushMotion(int x, int y);
void PushButton(Uint8 button, int x, int y);
void PushKey(SDL_Keycode key);
void PushWindowEvent(SDL_WindowEventID id, SDL_Window* window);
void PushType(Uint32 type);

}  // namespace pelmora::test
