// On the desktop (Linux, Windows) the program runs its own loop: each iteration waits for the
// display's next refresh.
#include "platform/FrameLoop.h"

namespace pelmora {

int RunFrameLoop(std::function<void()> draw, std::function<bool()> respond, std::function<int()> finish) {
  do {
    draw();
  } while (respond());
  return finish();
}

void NoteBoardShown() {}

}  // namespace pelmora
