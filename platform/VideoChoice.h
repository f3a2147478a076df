#pragma once
// Which of SDL's video drivers the game window may start on, and the settings for the window
// that only one system needs. Each system has its own file for this; the build picks the one
// for its system.

#include <string>
#include <string_view>

namespace pelmora {

// Whether SDL's video driver `name` shows a window on a real screen (a browser's canvas, in
// the browser). SDL would otherwise fall back, with no display, to its offscreen driver, and
// the game would run unseen.
bool VideoDriverUsable(std::string_view name);

// False, with `why` set, when SDL's video driver `name` cannot start on this machine, for
// what SDL itself does not check before it starts the driver and fails on; true when it may be
// tried.
bool VideoDriverCanStart(std::string_view name, std::string& why);

// Whether SDL's software renderer draws straight into the window's own framebuffer on the video
// driver `name`, rather than through a texture of an accelerated renderer (SDL's "framebuffer
// acceleration"). Asked once the video has started, before the window is made.
bool SoftwareDrawsIntoWindow(std::string_view name);

// Sets the SDL hints that only this system needs, before the video starts.
void SetSystemVideoHints();

}  // namespace pelmora
