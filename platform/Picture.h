#pragma once
// Platform-internal: reading a BMP picture into a 16-bit surface.
//
// The header is checked before SDL reads the picture, and the pixels after, so that no file,
// however broken, makes the game allocate more than the largest picture it reads, read past
// the end of the file, or look a colour up past the end of the picture's palette.

#include <cstddef>
#include <string>

#include "platform/DirectDraw.h"

struct SDL_RWops;
struct SDL_Surface;

namespace pelmora::dd {

// The largest picture read, pixels each way: four screens. A sprite larger than the screen
// can never be drawn whole, so the limit refuses only nonsense, such as a header claiming
// 100000 x 100000 pixels, which would ask for tens of gigabytes.
inline constexpr int kMaxPictureWidth = 4 * kScreenWidth;
inline constexpr int kMaxPictureHeight = 4 * kScreenHeight;

// The largest picture file read: a picture of the largest size at 32 bits a pixel (48 MiB),
// with room for its headers and palette. A larger file is refused before it is read.
inline constexpr std::size_t kMaxPictureFileBytes = 64u << 20;

// Reads the BMP picture held by `source` into a new RGB565 surface of the picture's own size,
// which the caller frees. Every layout SDL reads is accepted: 1-, 4-, 8-, 16-, 24- and
// 32-bit, bottom-up or top-down, plain or RLE-compressed. Always closes `source`.
// nullptr on failure, with `error` saying why in words that follow the file's name
// ("is empty", "is not a BMP picture: ...").
SDL_Surface* ReadPicture(SDL_RWops* source, std::string& error);

}  // namespace pelmora::dd
