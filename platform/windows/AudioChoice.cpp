// On Windows, the system's own audio drivers, which start no server and write nothing.
#include "platform/AudioChoice.h"

namespace pelmora {

bool AudioDriverUsable(std::string_view name) {
  return name == "wasapi" || name == "directsound" || name == "winmm";
}

}  // namespace pelmora
