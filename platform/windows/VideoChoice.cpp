// On Windows: the system's own windows, in real screen pixels.
#include "platform/VideoChoice.h"

#include <SDL.h>

namespace pelmora {

bool VideoDriverUsable(std::string_view name) { return name == "windows"; }

// SDL's Windows driver checks all it needs itself.
bool VideoDriverCanStart(std::string_view /*name*/, std::string& /*why*/) { return true; }

// Where Direct3D fails, the software renderer draws into the window's own device context.
bool SoftwareDrawsIntoWindow(std::string_view /*name*/) { return true; }

// The full-screen frame in real screen pixels, not blurred by the desktop's scaling.
void SetSystemVideoHints() { SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2"); }

}  // namespace pelmora
