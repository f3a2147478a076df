// On the desktop the sound server mixes silence at no cost to the game's process worth
// saving, and a device paused and resumed may start late: the output stays as it is.
#include "platform/SoundRest.h"

namespace pelmora {

void WatchSoundForRest() {}
void SoundStarted() {}
void StopWatchingSound() {}

}  // namespace pelmora
