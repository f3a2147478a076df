// In the browser the frame goes straight to the page's canvas, which has the frame's own
// pixels (the page scales it to the window). The part that changed is converted once, in
// WebAssembly, into memory that one persistent ImageData views, and only that part is put on
// the canvas: no renderer, no copy in JavaScript.
#include "platform/FrameOutput.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdint>

#include "platform/DirectDraw.h"
#include "platform/FrameConversion.h"

namespace pelmora::dd {
namespace {

constexpr int kRgbaBytes = 4;

// Makes the ImageData over the `width` x `height` RGBA pixels at `pixels` and takes the
// canvas's 2D context; 0 when the page has no canvas to draw on.
EM_JS(int, OpenCanvasFrame, (std::uint8_t* pixels, int width, int height), {
  var canvas = Module["canvas"];
  var context = canvas && canvas.getContext ? canvas.getContext("2d") : null;
  if (!context) return 0;
  Module["canvasFrame"] = { context: context, pixels: pixels, width: width, height: height, image: null };
  return 1;
});

// Puts the part of the frame at (x, y), `width` x `height`, on the canvas. The ImageData is
// made anew only when the module's memory grew, which leaves the old view empty.
EM_JS(void, PutCanvasFrame, (int x, int y, int width, int height), {
  var frame = Module["canvasFrame"];
  if (!frame.image || frame.image.data.buffer !== HEAPU8.buffer) {
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, frame.pixels, frame.width * frame.height * 4);
    frame.image = new ImageData(bytes, frame.width, frame.height);
  }
  frame.context.putImageData(frame.image, 0, 0, x, y, width, height);
});

EM_JS(void, CloseCanvasFrame, (), {
  delete Module["canvasFrame"];
});

class CanvasOutput final : public FrameOutput {
 public:
  CanvasOutput() : pixels_(new std::uint32_t[static_cast<std::size_t>(kScreenWidth) * kScreenHeight]) {}
  ~CanvasOutput() override { CloseCanvasFrame(); }
  CanvasOutput(const CanvasOutput&) = delete;
  CanvasOutput& operator=(const CanvasOutput&) = delete;

  bool Open() {
    return OpenCanvasFrame(reinterpret_cast<std::uint8_t*>(pixels_.get()), kScreenWidth, kScreenHeight) != 0;
  }

  bool Show(const SDL_Surface& frame, const SDL_Rect& changed) override {
    if (changed.w <= 0 || changed.h <= 0) return true;
    const auto* from = static_cast<const std::uint8_t*>(frame.pixels) + changed.y * frame.pitch + changed.x * 2;
    Convert565ToRgba(from, frame.pitch, pixels_.get() + static_cast<std::size_t>(changed.y) * kScreenWidth + changed.x,
                     kScreenWidth * kRgbaBytes, changed.w, changed.h);
    PutCanvasFrame(changed.x, changed.y, changed.w, changed.h);
    return true;
  }
  // The browser's animation frames pace the loop.
  bool WaitsForDisplay() const override { return false; }

 private:
  std::unique_ptr<std::uint32_t[]> pixels_;
};

}  // namespace

std::unique_ptr<FrameOutput> FrameOutput::Make(SDL_Window* /*window*/, std::string& error) {
  auto output = std::make_unique<CanvasOutput>();
  if (!output->Open()) {
    error = "cannot draw into the page's canvas";
    return nullptr;
  }
  return output;
}

}  // namespace pelmora::dd
