#pragma once
// How the game window covers the screen once the display is taken. The desktop's
// file (platform/desktop/) serves Linux and Windows, the browser has its own.

namespace pelmora {

// True when taking the display makes the window full screen at the desktop's own size, the
// renderer scaling the frame into it (the desktop systems). False where the window keeps the
// frame's own pixels and what holds it does the scaling and the full screen.
bool WindowCoversDesktop();

}  // namespace pelmora
