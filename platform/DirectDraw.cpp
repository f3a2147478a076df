#include "platform/DirectDraw.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/FontImpl.h"
#include "platform/GameWindow.h"
#include "platform/Picture.h"
#include "platform/ReadFile.h"
#include "platform/Screen.h"

namespace pelmora::dd {
namespace {

Uint32 MapColour(const SDL_Surface* surface, Colour colour) {
  return SDL_MapRGB(surface->format, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

SDL_Rect ToSdlRect(const Rect& rect) { return SDL_Rect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}; }

SDL_Rect Whole(const SDL_Surface* surface) { return SDL_Rect{0, 0, surface->w, surface->h}; }

// Whether `rect` is non-empty and lies wholly inside `surface`.
bool Inside(const SDL_Rect& rect, const SDL_Surface* surface) {
  return rect.w > 0 && rect.h > 0 && rect.x >= 0 && rect.y >= 0 && rect.x <= surface->w - rect.w &&
         rect.y <= surface->h - rect.h;
}

// Whether filling the whole of `surface` with `pixel` is filling its bytes with one value: a
// plain 16-bit surface without gaps between rows, and a colour whose two bytes are the same
// (white and black are). SDL fills large areas with stores that bypass the cache, so the
// layers drawn next would read the frame back from memory; memset keeps it in the cache.
bool FillsBytewise(const SDL_Surface* surface, Uint32 pixel) {
  return surface->format->BytesPerPixel == 2 && !SDL_MUSTLOCK(surface) && surface->pitch == surface->w * 2 &&
         (pixel & 0xFF) == ((pixel >> 8) & 0xFF);
}

// Whether a surface's pixels can be read as they are: a plain one, or a run-length encoded one
// over pixels of its own, which SDL keeps beside the encoding. (Locking an encoded surface
// would decode it, which allocates.)
bool PixelsReadable(const SDL_Surface* surface) {
  return !SDL_MUSTLOCK(surface) || (surface->flags & SDL_PREALLOC) != 0;
}

// What an unkeyed blit between two surfaces of one format does, row by row. Leaves the source's
// colour key, and so its encoding and blit map, alone.
void CopyRows(const SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, const SDL_Rect& to) {
  const int bytesPerPixel = src->format->BytesPerPixel;
  const auto rowBytes = static_cast<std::size_t>(from.w * bytesPerPixel);
  const auto* in = static_cast<const std::uint8_t*>(src->pixels) + from.y * src->pitch + from.x * bytesPerPixel;
  auto* out = static_cast<std::uint8_t*>(dst->pixels) + to.y * dst->pitch + to.x * bytesPerPixel;
  for (int row = 0; row < from.h; ++row, in += src->pitch, out += dst->pitch) std::memcpy(out, in, rowBytes);
}

// Copies src's `from` onto dst's `to` (scaled if the sizes differ), with or without the
// source's colour key. `to` is clipped to dst.
HRESULT Copy(SDL_Surface* src, SDL_Rect from, SDL_Surface* dst, SDL_Rect to, bool keyed) {
  const bool sameSize = from.w == to.w && from.h == to.h;
  if (!keyed && sameSize && src != dst && src->format->format == dst->format->format && Inside(to, dst) &&
      PixelsReadable(src) && !SDL_MUSTLOCK(dst)) {
    CopyRows(src, from, dst, to);
    return DD_OK;
  }
  Uint32 key = 0;
  const bool keyOff = !keyed && SDL_GetColorKey(src, &key) == 0;
  if (keyOff) SDL_SetColorKey(src, SDL_FALSE, key);
  const int result = sameSize ? SDL_BlitSurface(src, &from, dst, &to) : SDL_BlitScaled(src, &from, dst, &to);
  if (keyOff) SDL_SetColorKey(src, SDL_TRUE, key);
  return result == 0 ? DD_OK : ERR_GENERIC;
}

// A black w x h RGB565 surface over pixels the caller keeps (see DirectDrawSurface7::pixels_);
// nullptr if SDL cannot make it.
SDL_Surface* OverOwnPixels(int w, int h, std::unique_ptr<std::uint16_t[]>& pixels) {
  pixels = std::make_unique<std::uint16_t[]>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  return SDL_CreateRGBSurfaceWithFormatFrom(pixels.get(), w, h, kScreenBitsPerPixel, w * 2, SDL_PIXELFORMAT_RGB565);
}

// Whether presenting `frame` may hand its pixels to the primary: the whole of a plain, own
// frame-sized RGB565 surface that is redrawn whole every frame, onto the whole screen.
bool CanExchange(const SDL_Surface* frame, bool discardOnPresent, bool ownPixels, const SDL_Rect& from,
                 const SDL_Rect& to, const SDL_Surface* primary) {
  return discardOnPresent && ownPixels && !SDL_MUSTLOCK(frame) && frame->format->format == primary->format->format &&
         frame->pitch == primary->pitch && SDL_RectEquals(&from, &to) && from.x == 0 && from.y == 0 &&
         from.w == primary->w && from.h == primary->h && frame->w == primary->w && frame->h == primary->h;
}

}  // namespace

// ---- DirectDrawSurface7 ----

DirectDrawSurface7::DirectDrawSurface7(SDL_Surface* surface, Screen* screen) : surface_(surface), screen_(screen) {}
DirectDrawSurface7::DirectDrawSurface7(SDL_Surface* surface, std::unique_ptr<std::uint16_t[]> pixels)
    : surface_(surface), screen_(nullptr), pixels_(std::move(pixels)) {}

DirectDrawSurface7::~DirectDrawSurface7() {
  if (screen_ != nullptr) {
    screen_->primaryClaimed = false;
  } else {
    SDL_FreeSurface(surface_);
  }
}

int DirectDrawSurface7::Width() const { return surface_->w; }
int DirectDrawSurface7::Height() const { return surface_->h; }

// What is drawn straight onto the primary is not what its screen shows any more.
void DirectDrawSurface7::Written() {
  if (screen_ != nullptr) screen_->PrimaryWritten();
}

HRESULT DirectDrawSurface7::BltColorFill(const Rect* rect, Colour colour) {
  Written();
  if (rect == nullptr) {
    const Uint32 pixel = MapColour(surface_, colour);
    if (FillsBytewise(surface_, pixel)) {
      std::memset(surface_->pixels, static_cast<int>(pixel & 0xFF), static_cast<std::size_t>(surface_->pitch) * surface_->h);
      return DD_OK;
    }
    return SDL_FillRect(surface_, nullptr, pixel) == 0 ? DD_OK : ERR_GENERIC;
  }
  const SDL_Rect area = ToSdlRect(*rect);
  return SDL_FillRect(surface_, &area, MapColour(surface_, colour)) == 0 ? DD_OK : ERR_GENERIC;
}

HRESULT DirectDrawSurface7::BltFast(int x, int y, DirectDrawSurface7& src, const Rect* srcRect, std::uint32_t flags) {
  const SDL_Rect from = srcRect != nullptr ? ToSdlRect(*srcRect) : Whole(src.surface_);
  if (!Inside(from, src.surface_)) return ERR_NOTINSIDE;
  const SDL_Rect to{x, y, from.w, from.h};
  if (!Inside(to, surface_)) return ERR_NOTINSIDE;
  Written();
  return Copy(src.surface_, from, surface_, to, (flags & DDBLTFAST_SRCCOLORKEY) != 0);
}

HRESULT DirectDrawSurface7::Blt(const Rect* dst, DirectDrawSurface7& src, const Rect* srcRect, std::uint32_t /*flags*/) {
  const SDL_Rect from = srcRect != nullptr ? ToSdlRect(*srcRect) : Whole(src.surface_);
  if (!Inside(from, src.surface_)) return ERR_NOTINSIDE;
  const SDL_Rect to = dst != nullptr ? ToSdlRect(*dst) : Whole(surface_);
  if (to.w <= 0 || to.h <= 0) return ERR_INVALIDPARAMS;
  if (screen_ != nullptr && screen_->Lost()) return DDERR_SURFACELOST;
  if (screen_ != nullptr && CanExchange(src.surface_, src.discardOnPresent_, src.pixels_ != nullptr, from, to, surface_)) {
    screen_->ExchangePixels(*src.surface_, src.pixels_);
    return screen_->Present();
  }
  Written();
  const HRESULT copied = Copy(src.surface_, from, surface_, to, false);
  if (Failed(copied) || screen_ == nullptr) return copied;
  return screen_->Present();
}

HRESULT DirectDrawSurface7::SetColorKey(std::uint32_t flags, const ColorKey& key) {
  if ((flags & DDCKEY_SRCBLT) == 0) return ERR_INVALIDPARAMS;
  if (SDL_SetColorKey(surface_, SDL_TRUE, MapColour(surface_, key.low)) != 0) return ERR_GENERIC;
  // Keyed sprites blit several times faster run-length encoded (encoded at their first blit).
  // The primary is never encoded: its pixels are read back every frame.
  if (screen_ == nullptr) SDL_SetSurfaceRLE(surface_, 1);
  return DD_OK;
}

HRESULT DirectDrawSurface7::DrawText(int x, int y, std::string_view utf8, bool /*atCurrentPosition*/) {
  if (utf8.empty()) return DD_OK;
  if (font_ == nullptr) return ERR_INVALIDPARAMS;
  const TextPixels* text = font_->Find(utf8);
  if (text == nullptr) return ERR_GENERIC;
  const auto fore = static_cast<Uint16>(MapColour(surface_, foreColour_));
  const auto white = static_cast<Uint16>(MapColour(surface_, kWhite));
  Written();
  return DrawTextPixels(surface_, x, y, *text, fore, fontTransparent_ ? nullptr : &white);
}

HRESULT DirectDrawSurface7::Restore() { return screen_ != nullptr ? screen_->Restore() : DD_OK; }

HRESULT DirectDrawSurface7::SetClipper(DirectDrawClipper& /*clipper*/) { return DD_OK; }

Colour DirectDrawSurface7::GetPixel(int x, int y) const {
  if (PixelsReadable(surface_)) return ReadRgb565(surface_, x, y);
  // An encoded surface over SDL's own pixels has none until locked (slow; tests only).
  if (SDL_LockSurface(surface_) != 0) return kInvalidColour;
  const Colour colour = ReadRgb565(surface_, x, y);
  SDL_UnlockSurface(surface_);
  return colour;
}

// ---- DirectDrawClipper ----

HRESULT DirectDrawClipper::SetHWnd(std::uint32_t /*flags*/, WindowHandle window) {
  return window == nullptr ? ERR_INVALIDPARAMS : DD_OK;
}

// ---- DirectDraw7 ----

DirectDraw7::DirectDraw7() = default;

DirectDraw7::~DirectDraw7() {
  RestoreDisplayMode();
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

HRESULT DirectDraw7::Fail(HRESULT code, std::string reason) {
  lastError_ = std::move(reason);
  return code;
}

HRESULT DirectDraw7::SetCooperativeLevel(WindowHandle window, std::uint32_t /*flags*/) {
  if (window == nullptr || !window->Loaded()) return Fail(ERR_INVALIDPARAMS, "the game window is not loaded");
  window_ = window;
  return DD_OK;
}

HRESULT DirectDraw7::SetDisplayMode(int width, int height, int bitsPerPixel, int refreshRate, std::uint32_t /*flags*/) {
  if (window_ == nullptr) return Fail(ERR_NOCOOPERATIVELEVEL, "the display is not bound to the game window");
  if (width != kScreenWidth || height != kScreenHeight || bitsPerPixel != kScreenBitsPerPixel || refreshRate != 0) {
    return Fail(ERR_UNSUPPORTEDMODE, "display mode " + std::to_string(width) + " x " + std::to_string(height) + " x " +
                                         std::to_string(bitsPerPixel) + " is not offered; only " + ScreenModeText());
  }
  std::string error;
  const HRESULT taken = window_->screen().Take(error);
  if (Failed(taken)) return Fail(taken, std::move(error));
  return DD_OK;
}

HRESULT DirectDraw7::RestoreDisplayMode() {
  if (window_ != nullptr && window_->Loaded()) window_->screen().GiveBack();
  return DD_OK;
}

HRESULT DirectDraw7::CreateSurface(const SurfaceDesc& desc, std::unique_ptr<DirectDrawSurface7>& surface) {
  if ((desc.flags & DDSD_CAPS) != 0 && (desc.caps & DDSCAPS_PRIMARYSURFACE) != 0) {
    if (window_ == nullptr) return Fail(ERR_NOCOOPERATIVELEVEL, "the display is not bound to the game window");
    Screen& screen = window_->screen();
    if (!screen.Taken()) return Fail(ERR_GENERIC, "the primary surface needs the display mode set first");
    if (screen.primaryClaimed) return Fail(ERR_GENERIC, "the primary surface exists already");
    screen.primaryClaimed = true;
    surface.reset(new DirectDrawSurface7(screen.primary(), &screen));
    return DD_OK;
  }
  constexpr std::uint32_t kSize = DDSD_WIDTH | DDSD_HEIGHT;
  if ((desc.flags & kSize) != kSize || desc.width <= 0 || desc.height <= 0) {
    return Fail(ERR_INVALIDPARAMS, "an off-screen surface needs a width and a height");
  }
  std::unique_ptr<std::uint16_t[]> own;
  SDL_Surface* pixels = OverOwnPixels(desc.width, desc.height, own);
  if (pixels == nullptr) return Fail(ERR_GENERIC, std::string("cannot make a surface: ") + SDL_GetError());
  surface.reset(new DirectDrawSurface7(pixels, std::move(own)));
  return DD_OK;
}

HRESULT DirectDraw7::CreateSurfaceFromFile(std::string_view bareFileName, SurfaceDesc& desc,
                                           std::unique_ptr<DirectDrawSurface7>& surface) {
  const std::string name(bareFileName);
  const std::string quoted = "\"" + name + "\"";
  std::string error;
  std::vector<unsigned char> bytes;
  switch (ReadWholeFile(name, kMaxPictureFileBytes, bytes, error)) {
    case ReadOutcome::kRead:
      break;
    case ReadOutcome::kCannotOpen:
      return Fail(ERR_FILENOTFOUND, quoted + " " + error);
    case ReadOutcome::kRefused:
      return Fail(ERR_BADFILE, quoted + " " + error);
  }
  if (bytes.empty()) return Fail(ERR_BADFILE, quoted + " is empty");
  // Read from memory: the file was read whole once, within its limit.
  SDL_Surface* pixels = ReadPicture(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), error);
  bytes = {};
  if (pixels == nullptr) return Fail(ERR_BADFILE, quoted + " " + error);

  std::unique_ptr<std::uint16_t[]> own;
  SDL_Surface* kept = OverOwnPixels(pixels->w, pixels->h, own);
  if (kept == nullptr) {
    SDL_FreeSurface(pixels);
    return Fail(ERR_GENERIC, "cannot keep " + quoted + ": " + SDL_GetError());
  }
  CopyRows(pixels, Whole(pixels), kept, Whole(kept));
  SDL_FreeSurface(pixels);
  desc.flags |= DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.caps = DDSCAPS_OFFSCREENPLAIN;
  desc.width = kept->w;
  desc.height = kept->h;
  surface.reset(new DirectDrawSurface7(kept, std::move(own)));
  return DD_OK;
}

HRESULT DirectDraw7::CreateClipper(std::uint32_t /*flags*/, std::unique_ptr<DirectDrawClipper>& clipper) {
  clipper = std::make_unique<DirectDrawClipper>();
  return DD_OK;
}

// ---- DirectX7 ----

HRESULT DirectX7::DirectDrawCreate(std::string_view driverGuid, std::unique_ptr<DirectDraw7>& directDraw) {
  if (!driverGuid.empty()) {
    lastError_ = "only the default display driver is offered";
    return ERR_INVALIDPARAMS;
  }
  if (!StartVideo(lastError_)) return ERR_NODISPLAY;
  directDraw.reset(new DirectDraw7());
  directDraw->videoInit_ = true;
  return DD_OK;
}

HRESULT DirectX7::GetWindowRect(WindowHandle window, Rect& rect) {
  if (window == nullptr || !window->Loaded()) {
    lastError_ = "the game window is not loaded";
    return ERR_INVALIDPARAMS;
  }
  if (window->screen().Taken()) {
    rect = Rect{0, 0, kScreenWidth, kScreenHeight};
    return DD_OK;
  }
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window->sdlWindow(), &x, &y);
  SDL_GetWindowSize(window->sdlWindow(), &w, &h);
  rect = Rect{x, y, x + w, y + h};
  return DD_OK;
}

}  // namespace pelmora::dd
