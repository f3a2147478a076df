// In the browser SDL's software renderer draws into the canvas for the least processor time:
// WebGL, where the machine has no GPU, runs on the processor and costs twice as much.
#include "platform/RendererChoice.h"

namespace pelmora {

bool PreferAcceleratedRenderer() { return false; }

}  // namespace pelmora
