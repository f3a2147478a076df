// In the browser: the page's canvas.
#include "platform/VideoChoice.h"

namespace pelmora {

bool VideoDriverUsable(std::string_view name) { return name == "emscripten"; }

void SetSystemVideoHints() {}

}  // namespace pelmora
