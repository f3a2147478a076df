// On the desktop (Linux, Windows) the game window goes full screen at the desktop's size.
#include "platform/ScreenCover.h"

namespace pelmora {

bool WindowCoversDesktop() { return true; }

}  // namespace pelmora
