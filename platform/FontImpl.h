#pragma once
// Platform-internal: the glyph blitter behind DrawText.

#include <SDL.h>

#include "platform/DirectDraw.h"
#include "platform/TextPixels.h"

namespace pelmora::dd {

// Draws `text` with its box's top-left corner at (x, y) of `surface`, an RGB565 surface,
// clipped to it: the letters in the pixel value `fore`, and, when `background` is given, the
// rest of the box in that. Allocates nothing on a plain surface. ERR_GENERIC if the surface
// is not 16 bits a pixel or cannot be locked.
HRESULT DrawTextPixels(SDL_Surface* surface, int x, int y, const TextPixels& text, Uint16 fore,
                       const Uint16* background);

}  // namespace pelmora::dd
