#pragma once
// Platform-internal: what a Font holds, and its cache of rendered texts.

#include <SDL_ttf.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/DirectDraw.h"

namespace pelmora::dd {

struct Font::Impl {
  struct Rendered {
    std::string text;
    Colour colour;
    bool transparent;
    SDL_Surface* surface;  // RGB565; colour-keyed background when transparent
  };

  ~Impl();
  // The cached rendering, or nullptr; never allocates.
  SDL_Surface* Find(std::string_view utf8, Colour colour, bool transparent) const;
  // The cached rendering, rendered and kept on first use; nullptr if the text cannot be drawn.
  SDL_Surface* Get(std::string_view utf8, Colour colour, bool transparent);

  std::string path;
  TTF_Font* font = nullptr;
  std::vector<Rendered> cache;
};

}  // namespace pelmora::dd
