#pragma once
// Platform-internal: the presented frame's conversion from the screen's RGB565 into the
// 32-bit texture formats that desktops use, giving exactly what SDL's own conversion gives,
// in well under its time (eight pixels at a time in vector registers where the processor has
// them, instead of a table look-up per pixel).

#include <cstdint>

namespace pelmora::dd {

// Whether Convert565To8888 gives, for every one of the 65536 RGB565 colours, exactly the pixel
// that SDL's conversion into `format` gives. Only XRGB8888 and ARGB8888 can. Allocates: call
// it when the texture is made, not per frame.
bool ConversionMatchesSdl(std::uint32_t format);

// Converts `height` rows of `width` RGB565 pixels into 32-bit pixels holding 0xFF, red,
// green and blue from the top byte down: each 5-bit channel widened as v * 255 / 31, the 6-bit
// green as SDL widens it. Allocates nothing.
void Convert565To8888(const void* in, int inPitch, void* out, int outPitch, int width, int height);

// The same colours as Convert565To8888, as the bytes red, green, blue and 0xFF in memory order
// (what a browser's ImageData holds). Allocates nothing.
void Convert565ToRgba(const void* in, int inPitch, void* out, int outPitch, int width, int height);

}  // namespace pelmora::dd
