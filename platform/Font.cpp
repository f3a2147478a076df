/*
 * Looks up the build's pre-rendered texts by exact UTF-8 bytes and paints a found text as
 * horizontal runs of the fore pixel onto a 16-bit surface, after an optional box fill.
 */
#include <SDL.h>

#include <algorithm>

#include "platform/DirectDraw.h"
#include "platform/FontImpl.h"
#include "platform/TextPixels.h"

namespace pelmora::dd {

const TextPixels* Font::Find(std::string_view utf8) const {
  const std::span<const TextPixels> texts = RenderedTexts();
  // Linear scan that returns the first entry whose text equals the input byte for byte.
  const auto found = std::find_if(texts.begin(), texts.end(), [&](const TextPixels& text) { return text.utf8 == utf8; });
  return found != texts.end() ? &*found : nullptr;
}

// Empty text counts as drawable even when the build rendered no empty entry.
bool Font::CanDraw(std::string_view utf8) const { return utf8.empty() || Find(utf8) != nullptr; }

HRESULT DrawTextPixels(SDL_Surface* surface, int x, int y, const TextPixels& text, Uint16 fore,
                       const Uint16* background) {
  if (surface->format->BytesPerPixel != 2) return ERR_GENERIC;
  if (background != nullptr) {
    SDL_Rect box{x, y, text.width, text.height};
    if (SDL_FillRect(surface, &box, *background) != 0) return ERR_GENERIC;
  }
  // Lock only when SDL requires it, so plain surfaces skip locking.
  const bool lock = SDL_MUSTLOCK(surface);
  if (lock && SDL_LockSurface(surface) != 0) return ERR_GENERIC;
  for (const TextRun& run : text.runs) {
    const int row = y + run.y;
    if (row < 0 || row >= surface->h) continue;
    // Each run is clipped to the surface: with x = -5, run.x = 2 and length 10, it covers columns
    // 0 up to 7.
    const int from = std::max(x + run.x, 0);
    const int to = std::min(x + run.x + run.length, surface->w);
    if (from >= to) continue;
    // The pitch counts bytes, so the row is found through a byte pointer.
    auto* pixels = reinterpret_cast<Uint16*>(static_cast<Uint8*>(surface->pixels) + row * surface->pitch);
    std::fill(pixels + from, pixels + to, fore);
  }
  if (lock) SDL_UnlockSurface(surface);
  return DD_OK;
}

}  // namespace pelmora::dd
