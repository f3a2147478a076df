// In the browser the page owns the loop: one iteration per animation frame, which the browser
// paces to the display and stops while the tab is hidden. The browser's wait falls between the
// loop's present and its event pump: each animation frame starts with the pump, and what came
// in since the frame before (the browser hands in its input just before an animation frame) is
// drawn in this one. When the game ends, the page is told its exit status, and shows its end
// screen; when the trophy board shows, the page is told too, and says how to leave it.
#include "platform/FrameLoop.h"

#include <emscripten.h>

#include <memory>
#include <utility>

namespace pelmora {
namespace {

struct Loop {
  std::function<void()> draw;
  std::function<bool()> respond;
  std::function<int()> finish;
};

EM_JS(void, TellPageGameEnded, (int status), {
  if (Module["onGameEnd"]) Module["onGameEnd"](status);
});

EM_JS(void, TellPageBoardShown, (), {
  if (Module["onBoardShown"]) Module["onBoardShown"]();
});

void Step(void* context) {
  auto* loop = static_cast<Loop*>(context);
  if (loop->respond()) {
    loop->draw();
    return;
  }
  emscripten_cancel_main_loop();
  const int status = loop->finish();
  delete loop;  // the game with it: its window, sound and libraries are closed
  TellPageGameEnded(status);
}

}  // namespace

int RunFrameLoop(std::function<void()> draw, std::function<bool()> respond, std::function<int()> finish) {
  auto loop = std::make_unique<Loop>(Loop{std::move(draw), std::move(respond), std::move(finish)});
  // Rate 0: at the browser's animation frames. The last argument returns to the page at once
  // without unwinding the caller's stack, so what the caller's callers own (the clock) stays.
  emscripten_set_main_loop_arg(Step, loop.release(), 0, 1);
  return 0;  // not reached
}

void NoteBoardShown() { TellPageBoardShown(); }

}  // namespace pelmora
