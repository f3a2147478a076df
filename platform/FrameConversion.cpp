#include "platform/FrameConversion.h"

#include <SDL.h>

#include <cstddef>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pelmora::dd {
namespace {

constexpr int kColours = 1 << 16;
constexpr std::uint32_t kOpaque = 0xFF000000u;

// Channel widening as SDL does it: 5 bits as v * 255 / 31, 6 bits its own way.
constexpr std::uint32_t Widen5(std::uint32_t v) { return (v * 1053) >> 7; }
constexpr std::uint32_t Widen6(std::uint32_t v) { return (v * 2069 + 16) >> 9; }

constexpr std::uint32_t Convert(std::uint16_t pixel) {
  return kOpaque | (Widen5(pixel >> 11u) << 16) | (Widen6((pixel >> 5u) & 0x3Fu) << 8) | Widen5(pixel & 0x1Fu);
}
static_assert(Convert(0xFFFF) == 0xFFFFFEFF && Convert(0xF800) == 0xFFFF0000 && Convert(0x001F) == 0xFF0000FF);

// Red in the low byte: the bytes red, green, blue, alpha in a little-endian memory.
constexpr std::uint32_t ConvertRgba(std::uint32_t pixel) {
  return kOpaque | (Widen5(pixel & 0x1Fu) << 16) | (Widen6((pixel >> 5u) & 0x3Fu) << 8) | Widen5(pixel >> 11u);
}
static_assert(ConvertRgba(0xF800) == 0xFF0000FF && ConvertRgba(0x001F) == 0xFFFF0000);

void ConvertRow(const std::uint16_t* in, std::uint32_t* out, int width) {
  int x = 0;
#if defined(__SSE2__)
  // Eight pixels at a time in 16-bit lanes; green needs 32 bits on the way.
  const __m128i mask5 = _mm_set1_epi16(0x1F), mask6 = _mm_set1_epi16(0x3F);
  const __m128i factor5 = _mm_set1_epi16(1053), factor6 = _mm_set1_epi16(2069);
  const __m128i round6 = _mm_set1_epi32(16), alpha = _mm_set1_epi16(static_cast<short>(0xFF00));
  for (; x + 8 <= width; x += 8) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    const __m128i r = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(p, 11), factor5), 7);
    const __m128i b = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(p, mask5), factor5), 7);
    const __m128i g6 = _mm_and_si128(_mm_srli_epi16(p, 5), mask6);
    const __m128i low = _mm_mullo_epi16(g6, factor6), high = _mm_mulhi_epu16(g6, factor6);
    const __m128i g0 = _mm_srli_epi32(_mm_add_epi32(_mm_unpacklo_epi16(low, high), round6), 9);
    const __m128i g1 = _mm_srli_epi32(_mm_add_epi32(_mm_unpackhi_epi16(low, high), round6), 9);
    const __m128i g = _mm_packs_epi32(g0, g1);
    const __m128i greenBlue = _mm_or_si128(_mm_slli_epi16(g, 8), b);
    const __m128i alphaRed = _mm_or_si128(alpha, r);
    const __m128i first = _mm_unpacklo_epi16(greenBlue, alphaRed), second = _mm_unpackhi_epi16(greenBlue, alphaRed);
    // Plain stores: the renderer reads the texture next, from the cache where it can.
    auto* to = reinterpret_cast<__m128i*>(out + x);
    _mm_storeu_si128(to, first);
    _mm_storeu_si128(to + 1, second);
  }
#endif
  for (; x < width; ++x) out[x] = Convert(in[x]);
}

}  // namespace

bool ConversionMatchesSdl(std::uint32_t format) {
  if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) return false;
  std::vector<std::uint16_t> colours(kColours);
  for (int i = 0; i < kColours; ++i) colours[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
  std::vector<std::uint32_t> bySdl(kColours), byUs(kColours);
  constexpr int kRow = 256;  // the colours as a 256 x 256 picture
  if (SDL_ConvertPixels(kRow, kRow, SDL_PIXELFORMAT_RGB565, colours.data(), kRow * 2, format, bySdl.data(),
                        kRow * 4) != 0) {
    return false;
  }
  Convert565To8888(colours.data(), kRow * 2, byUs.data(), kRow * 4, kRow, kRow);
  return bySdl == byUs;
}

void Convert565To8888(const void* in, int inPitch, void* out, int outPitch, int width, int height) {
  const auto* from = static_cast<const std::uint8_t*>(in);
  auto* to = static_cast<std::uint8_t*>(out);
  for (int y = 0; y < height; ++y, from += inPitch, to += outPitch) {
    ConvertRow(reinterpret_cast<const std::uint16_t*>(from), reinterpret_cast<std::uint32_t*>(to), width);
  }
}

void Convert565ToRgba(const void* in, int inPitch, void* out, int outPitch, int width, int height) {
  static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "the RGBA bytes are written as little-endian words");
  const auto* from = static_cast<const std::uint8_t*>(in);
  auto* to = static_cast<std::uint8_t*>(out);
  for (int y = 0; y < height; ++y, from += inPitch, to += outPitch) {
    // A plain loop of arithmetic, which the compiler turns into vector instructions (in the
    // browser, WebAssembly's: four pixels at a time).
    const auto* row = reinterpret_cast<const std::uint16_t*>(from);
    auto* converted = reinterpret_cast<std::uint32_t*>(to);
    for (int x = 0; x < width; ++x) converted[x] = ConvertRgba(row[x]);
  }
}

}  // namespace pelmora::dd
