#pragma once
// Taking the display, as start-up does it: the one place that opens it, for the programs,
// the tests and the benchmark alike.

#include <memory>
#include <string>

#include "display/SpriteSet.h"
#include "platform/DirectDraw.h"
#include "platform/GameWindow.h"

namespace pelmora {

// The display objects start-up makes and ShutDown gives back. The window must outlive them.
struct Display {
  // Released by Close(), in this order: primary, back buffer, display object, root object.
  std::unique_ptr<dd::DirectDrawSurface7> primary;
  std::unique_ptr<dd::DirectDrawSurface7> backBuffer;
  std::unique_ptr<dd::DirectDraw7> directDraw;
  std::unique_ptr<dd::DirectX7> directX;
  // Goes with the program.
  std::unique_ptr<dd::DirectDrawClipper> clipper;

  // What failed, and why (empty when the first part says it all).
  struct Failure {
    std::string what;
    std::string reason;
  };

  // The display steps of start-up, in order: the display object for the default driver; the
  // window's handle, whose first use loads the window (its load event runs, both timers
  // start); the cooperative level and the display mode of the frame's size at 16 bits; the primary surface;
  // the back buffer at the window's size; the clipper. With `sprites`, then also loads the
  // sprite set and readies every picture and text of a frame for drawing, so that no frame
  // allocates. Stops at the first failure and returns false with `failure` filled; what was
  // made stays for Close().
  bool Open(GameWindow& window, SpriteSet* sprites, Failure& failure);

  // Gives the display back, then releases the objects in the order above. Safe at any point
  // of Open and any number of times.
  void Close();

  ~Display() { Close(); }
};

}  // namespace pelmora
