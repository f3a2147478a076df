// In the browser: the page's canvas.
#include "platform/VideoChoice.h"

namespace pelmora {

bool VideoDriverUsable(std::string_view name) { return name == "emscripten"; }

// SDL's browser driver checks all it needs itself.
bool VideoDriverCanStart(std::string_view /*name*/, std::string& /*why*/) { return true; }

// The canvas is the window's framebuffer.
bool SoftwareDrawsIntoWindow(std::string_view /*name*/) { return true; }

void SetSystemVideoHints() {}

}  // namespace pelmora
