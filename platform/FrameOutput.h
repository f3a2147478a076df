#pragma once
// Platform-internal: what puts the emulated screen's frames into the game window. On the
// desktop SDL's renderer scales them to the real screen; in the browser they go straight into
// the page's canvas, which the page scales. Each system has its own file for this; the build
// picks the one for its system.

#include <memory>
#include <string>

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;

namespace pelmora::dd {

class FrameOutput {
 public:
  // Makes the output for `window`, whose size is set. nullptr, with `error` saying why, when
  // it cannot.
  static std::unique_ptr<FrameOutput> Make(SDL_Window* window, std::string& error);
  virtual ~FrameOutput() = default;

  // Shows the frame-sized RGB565 `frame`, of which only the rectangle `changed` differs from
  // the frame shown last (the whole frame after the output was made, or where what shows may
  // have gone). False when the output is lost: nothing shows until it is made anew.
  virtual bool Show(const SDL_Surface& frame, const SDL_Rect& changed) = 0;
  // Whether Show waits for the display's next refresh itself (vertical sync).
  virtual bool WaitsForDisplay() const = 0;
};

// How the frame is scaled to the real screen.
struct Scaling {
  // 0: straight to the final size, nearest pixel. 2 or more ("sharp"): first to this whole
  // multiple of the frame, nearest pixel, into a texture of the renderer's, then smoothly
  // to the final size, so that every game pixel is equally wide.
  int wholeFactor = 0;
};
// Sharp where the screen is at least twice the frame's size and not a whole multiple of it,
// on a renderer that draws on a graphics processor; nearest elsewhere. (On the processor the
// smooth scaling to a big screen costs several frames' worth of time; at whole multiples and
// below twice the size nearest already gives even pixels, or as even as whole ones can be.)
// Where SDL's renderer scales the frame.
Scaling ChooseScaling(int outputW, int outputH, bool softwareRenderer);

}  // namespace pelmora::dd
