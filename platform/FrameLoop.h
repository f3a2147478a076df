#pragma once
// How the frame loop is driven. On the desktop the program runs the loop itself and returns
// when it ends; in the browser the page owns the loop and runs one iteration per animation
// frame, so that the page stays responsive and a hidden tab pauses the game. The desktop's
// file (platform/desktop/) serves Linux and Windows, the browser has its own.

#include <functional>

namespace pelmora {

// Runs the loop's iterations, each `draw` then `respond`, until `respond` returns false; then
// `finish`, whose result is the program's exit status. `draw` composes and presents, and ends
// with the wait for the display's next refresh; `respond` runs the event pump and what follows
// it. All three are kept (and whatever they own lives) until `finish` has run. On the desktop
// this returns that status. In the browser it does not return: the page calls the iterations,
// each animation frame starting with `respond`, so that what came in since the last frame is
// drawn in this one; the end of the game goes to the page with the status.
int RunFrameLoop(std::function<void()> draw, std::function<bool()> respond, std::function<int()> finish);

// Called once, in the iteration that first presents the game's end (the trophy board). In the
// browser the page then says how to leave it and offers a way out to a player without an
// Escape key; on the desktop Escape is always at hand, and nothing happens.
void NoteBoardShown();

}  // namespace pelmora
