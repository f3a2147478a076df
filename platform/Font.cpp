#include <SDL.h>
#include <SDL_ttf.h>

#include <vector>

#include "platform/DirectDraw.h"
#include "platform/FontImpl.h"

namespace pelmora::dd {
namespace {

// The background of opaque text.
constexpr SDL_Color kOpaqueBackground = {255, 255, 255, 255};

SDL_Color ToSdlColor(Colour colour) {
  return SDL_Color{static_cast<Uint8>(colour & 0xFF), static_cast<Uint8>((colour >> 8) & 0xFF),
                   static_cast<Uint8>((colour >> 16) & 0xFF), 255};
}

}  // namespace

Font::Impl::~Impl() {
  for (Rendered& rendered : cache) SDL_FreeSurface(rendered.surface);
  if (font != nullptr) TTF_CloseFont(font);
}

SDL_Surface* Font::Impl::Find(std::string_view utf8, Colour colour, bool transparent) const {
  for (const Rendered& rendered : cache) {
    if (rendered.colour == colour && rendered.transparent == transparent && rendered.text == utf8) {
      return rendered.surface;
    }
  }
  return nullptr;
}

SDL_Surface* Font::Impl::Get(std::string_view utf8, Colour colour, bool transparent) {
  if (SDL_Surface* found = Find(utf8, colour, transparent)) return found;
  const std::string text(utf8);
  // Solid text has a colour-keyed background and crisp letters in exactly the fore colour;
  // shaded text fills its box with the background.
  SDL_Surface* drawn = transparent
                           ? TTF_RenderUTF8_Solid(font, text.c_str(), ToSdlColor(colour))
                           : TTF_RenderUTF8_Shaded(font, text.c_str(), ToSdlColor(colour), kOpaqueBackground);
  if (drawn == nullptr) return nullptr;
  // Kept in the screen's own format so drawing it is a plain keyed copy.
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGB565, 0);
  SDL_FreeSurface(drawn);
  if (converted == nullptr) return nullptr;
  cache.push_back(Rendered{text, colour, transparent, converted});
  return converted;
}

std::unique_ptr<Font> Font::Open(const std::string& path, int points, int dpi, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->font = TTF_OpenFontDPI(path.c_str(), points, static_cast<unsigned>(dpi), static_cast<unsigned>(dpi));
  if (impl->font == nullptr) {
    error = "cannot open the font \"" + path + "\": " + SDL_GetError();
    return nullptr;
  }
  return std::unique_ptr<Font>(new Font(std::move(impl)));
}

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

const std::string& Font::Path() const { return impl_->path; }

HRESULT Font::Prepare(std::string_view utf8, Colour colour, bool transparent) {
  if (utf8.empty()) return DD_OK;
  return impl_->Get(utf8, colour, transparent) != nullptr ? DD_OK : ERR_GENERIC;
}

}  // namespace pelmora::dd
