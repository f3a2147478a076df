// In the browser the frame goes straight to the page's canvas, which has the frame's own
// pixels (the page scales it to the window). The rows that changed are converted
// once, in WebAssembly, into memory that one persistent ImageData views, and only those rows
// are put on the canvas: no renderer, no copy in JavaScript.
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

// Puts rows [top, bottom) of the frame on the canvas. The ImageData is made anew only when
// the module's memory grew, which leaves the old view empty.
EM_JS(void, PutCanvasFrame, (int top, int bottom), {
  var frame = Module["canvasFrame"];
  if (!frame.image || frame.image.data.buffer !== HEAPU8.buffer) {
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, frame.pixels, frame.width * frame.height * 4);
    frame.image = new ImageData(bytes, frame.width, frame.height);
  }
  frame.context.putImageData(frame.image, 0, 0, 0, top, frame.width, bottom - top);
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

  bool Show(const SDL_Surface& frame, int top, int bottom) override {
    if (bottom <= top) return true;
    const auto* from = static_cast<const std::uint8_t*>(frame.pixels) + top * frame.pitch;
    Convert565ToRgba(from, frame.pitch, pixels_.get() + static_cast<std::size_t>(top) * kScreenWidth,
                     kScreenWidth * kRgbaBytes, kScreenWidth, bottom - top);
    PutCanvasFrame(top, bottom);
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
