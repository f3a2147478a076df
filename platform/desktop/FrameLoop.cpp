// On the desktop (Linux, Windows) the program runs its own loop: each iteration waits for the
// display's next refresh.
#include "platform/FrameLoop.h"

namespace pelmora {

int RunFrameLoop(std::function<bool()> iteration, std::function<int()> finish) {
  while (iteration()) {
  }
  return finish();
}

void NoteBoardShown() {}

}  // namespace pelmora
