// Fuzzes the picture loading of start-up: the input becomes a picture file in a scratch
// folder and is loaded as a sprite is (the header checks, SDL's reader, the reduction to
// RGB565), keyed on white, and blitted all or nothing onto a back buffer at points inside,
// flush with and past its edges.
//
// Besides crashes and sanitizer reports, a finding is any broken promise: a picture that
// cannot be read fails as a bad file with one line naming it; one that loads has the pixels
// SDL itself reads from it, in RGB565, none of them past its palette; a keyed blit draws all of it but its white pixels when
// it fits, and nothing at all when it does not.

#include <SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/DirectDraw.h"
#include "platform/Picture.h"
#include "test_kit.h"

namespace pelmora {
namespace {

constexpr std::string_view kFileName = "Fuzz.bmp";
// A small back buffer: small pictures fit it, larger ones meet its edges.
constexpr int kBackWidth = 96;
constexpr int kBackHeight = 64;
constexpr Colour kUnderneath = 0x78C808;  // a green no picture is keyed on
constexpr std::uint16_t kWhite565 = 0xFFFF;

struct Rig {
  std::filesystem::path folder;
  std::string file;  // the picture's path; the loader opens it as it opens a bare file name
  std::unique_ptr<dd::DirectDraw7> draw;
  std::unique_ptr<dd::DirectDrawSurface7> back;
};
Rig* gRig = nullptr;

void Require(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", promise);
  std::abort();
}

std::uint16_t PixelAt(const SDL_Surface* surface, int x, int y) {
  std::uint16_t pixel = 0;
  std::memcpy(&pixel, static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 2, sizeof pixel);
  return pixel;
}

// Whether every pixel of a paletted picture names a colour of its palette.
bool IndicesInPalette(const SDL_Surface* picture) {
  const SDL_Palette* palette = picture->format->palette;
  if (palette == nullptr || picture->format->BitsPerPixel != 8) return true;
  for (int y = 0; y < picture->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(picture->pixels) + y * picture->pitch;
    for (int x = 0; x < picture->w; ++x) {
      if (row[x] >= palette->ncolors) return false;
    }
  }
  return true;
}

// The picture as SDL alone reads it, in RGB565; nullptr where SDL cannot read it.
SDL_Surface* ReadBySdl(const std::uint8_t* data, std::size_t size, bool& indicesInPalette) {
  SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1);
  if (loaded == nullptr) return nullptr;
  indicesInPalette = IndicesInPalette(loaded);
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB565, 0);
  SDL_FreeSurface(loaded);
  return converted;
}

void CheckFailure(dd::HRESULT result, const std::unique_ptr<dd::DirectDrawSurface7>& sprite) {
  Require(result == dd::ERR_BADFILE, "a picture that cannot be read fails as a bad file");
  Require(sprite == nullptr, "a failed load makes no surface");
  const std::string& why = gRig->draw->LastError();
  Require(!why.empty() && why.find('\n') == std::string::npos, "a failed load says why in one line");
  Require(why.find(kFileName) != std::string::npos, "a failed load names the file");
}

// The keyed blit of `sprite` (whose pixels are `pixels`) at (x, y): all of it but its white
// pixels when it fits the back buffer, nothing at all when it does not.
void CheckBlit(dd::DirectDrawSurface7& sprite, const SDL_Surface* pixels, int x, int y) {
  dd::DirectDrawSurface7& back = *gRig->back;
  Require(back.BltColorFill(nullptr, kUnderneath) == dd::DD_OK, "the back buffer fills");
  const SDL_Surface* out = back.sdl();
  const std::uint16_t underneath = PixelAt(out, 0, 0);
  const int w = pixels->w, h = pixels->h;
  const bool fits = x >= 0 && y >= 0 && x + w <= kBackWidth && y + h <= kBackHeight;
  const dd::HRESULT result = back.BltFast(x, y, sprite, nullptr, dd::DDBLTFAST_SRCCOLORKEY | dd::DDBLTFAST_WAIT);
  Require(result == (fits ? dd::DD_OK : dd::ERR_NOTINSIDE), "a blit succeeds exactly when it fits");
  for (int j = 0; j < kBackHeight; ++j) {
    for (int i = 0; i < kBackWidth; ++i) {
      std::uint16_t meant = underneath;
      if (fits && i >= x && i < x + w && j >= y && j < y + h) {
        const std::uint16_t source = PixelAt(pixels, i - x, j - y);
        if (source != kWhite565) meant = source;
      }
      Require(PixelAt(out, i, j) == meant, fits ? "a fitting keyed blit draws all but white" : "a blit that does not fit draws nothing");
    }
  }
}

}  // namespace
}  // namespace pelmora

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  using namespace pelmora;
  test::UseDummyDrivers();
  gRig = new Rig;
  gRig->folder = std::filesystem::temp_directory_path() / ("pelmora-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(gRig->folder);
  gRig->file = (gRig->folder / kFileName).string();
  std::atexit([] { std::filesystem::remove_all(gRig->folder); });
  dd::DirectX7 root;
  Require(root.DirectDrawCreate("", gRig->draw) == dd::DD_OK, "the display object is made");
  const dd::SurfaceDesc backDesc = {dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT, dd::DDSCAPS_OFFSCREENPLAIN,
                                    kBackWidth, kBackHeight};
  Require(gRig->draw->CreateSurface(backDesc, gRig->back) == dd::DD_OK, "the back buffer is made");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelmora;
  {
    std::ofstream file(gRig->file, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Require(static_cast<bool>(file), "the input is written");
  }
  dd::SurfaceDesc desc;
  std::unique_ptr<dd::DirectDrawSurface7> sprite;
  const dd::HRESULT result = gRig->draw->CreateSurfaceFromFile(gRig->file, desc, sprite);
  if (dd::Failed(result)) {
    CheckFailure(result, sprite);
    return 0;
  }

  bool indicesInPalette = true;
  SDL_Surface* pixels = ReadBySdl(data, size, indicesInPalette);
  Require(pixels != nullptr, "what the game reads, SDL reads too");
  Require(indicesInPalette, "a picture whose pixels name colours past its palette is refused");
  const int w = sprite->Width(), h = sprite->Height();
  Require(w == pixels->w && h == pixels->h && desc.width == w && desc.height == h, "a sprite has its picture's size");
  Require(w <= dd::kMaxPictureWidth && h <= dd::kMaxPictureHeight, "no picture is larger than the limit");
  Require(sprite->sdl()->format->format == SDL_PIXELFORMAT_RGB565, "a sprite is RGB565");
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Require(PixelAt(sprite->sdl(), x, y) == PixelAt(pixels, x, y), "a sprite has its picture's pixels");
    }
  }

  Require(sprite->SetColorKey(dd::DDCKEY_SRCBLT, {kWhite, kWhite}) == dd::DD_OK, "white becomes transparent");
  // Inside; flush with the left and top edges, then the right and bottom ones; one pixel past
  // each edge.
  const int points[][2] = {{(kBackWidth - w) / 2, (kBackHeight - h) / 2},
                           {0, 0},
                           {kBackWidth - w, kBackHeight - h},
                           {-1, 0},
                           {0, -1},
                           {kBackWidth - w + 1, 0},
                           {0, kBackHeight - h + 1}};
  for (const auto& point : points) CheckBlit(*sprite, pixels, point[0], point[1]);
  SDL_FreeSurface(pixels);
  return 0;
}
