// On Linux: an X server, a Wayland compositor, or the console's own display.
#include "platform/VideoChoice.h"

namespace pelmora {

bool VideoDriverUsable(std::string_view name) { return name == "x11" || name == "wayland" || name == "kmsdrm"; }

void SetSystemVideoHints() {}

}  // namespace pelmora
