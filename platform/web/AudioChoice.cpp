// In the browser: SDL's driver for the page's Web Audio, which the page lets play once the
// player has clicked or touched it.
#include "platform/AudioChoice.h"

namespace pelmora {

bool AudioDriverUsable(std::string_view name) { return name == "emscripten"; }

}  // namespace pelmora
