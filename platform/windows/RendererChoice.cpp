// On Windows, Direct3D: every machine that shows a desktop has a driver for it, Microsoft's own
// processor-only one included, and it writes no cache of its own. SDL falls back to its
// software renderer when it cannot make one.
#include "platform/RendererChoice.h"

namespace pelmora {

bool PreferAcceleratedRenderer() { return true; }

}  // namespace pelmora
