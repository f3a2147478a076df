// In the browser the canvas keeps the frame's own pixels: the page scales it to the
// browser's window (with bars, sharp at whole multiples) and takes full screen on the player's
// first gesture, as browsers allow it only then.
#include "platform/ScreenCover.h"

namespace pelmora {

bool WindowCoversDesktop() { return false; }

}  // namespace pelmora
