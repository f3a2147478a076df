// On Windows: the system's own windows, in real screen pixels.
#include "platform/VideoChoice.h"

#include <SDL.h>

namespace pelmora {

bool VideoDriverUsable(std::string_view name) { return name == "windows"; }

// The full-screen frame in real screen pixels, not blurred by the desktop's scaling.
void SetSystemVideoHints() { SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2"); }

}  // namespace pelmora
