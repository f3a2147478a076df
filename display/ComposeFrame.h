#pragma once
// What each frame shows, layer by layer: the ordinary frame, the shot frame (white but for
// the animal and the cartridge row, so that the shot can be judged from the screen) and the
// trophy board.

#include "display/SpriteSet.h"
#include "game/GameState.h"
#include "platform/DirectDraw.h"

namespace pelmora {

// Draws one whole frame into backBuffer (the frame's size) from state and the sprite set, with
// font for the texts. Reads state and never changes it; allocates nothing. Every pixel of the
// frame is drawn each time, so nothing the back buffer held before shows (which lets
// presenting hand the back buffer's pixels to the primary instead of copying them).
// A sprite whose rectangle does not lie wholly inside the back buffer is left out. Returns the
// most recent failure of its drawing statements, or dd::DD_OK when every one of them succeeded.
dd::HRESULT ComposeFrame(const GameState& state, dd::DirectDrawSurface7& backBuffer,
                         const SpriteSet& sprites, const dd::Font& font);

}  // namespace pelmora
