#pragma once
// Writing BMP files byte by byte, in every layout the game may meet: 24-bit bottom-up and
// top-down, 32-bit with an alpha channel, 1-, 4- and 8-bit palettes (plain or RLE-compressed),
// and the broken files made from them. Used by the broken-picture tests and to seed the
// picture-loading fuzzer.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pelmora::test {

struct Pixel {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};
inline constexpr Pixel kWhitePixel = {255, 255, 255};

// A picture as plain pixels, row by row from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;
  const Pixel& At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A picture whose pixels are palette indices.
struct IndexedImage {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 8;  // 1, 4 or 8
  std::vector<Pixel> palette;
  std::vector<std::uint8_t> indices;
  // The picture the indices stand for.
  Image Colours() const;
};

// Reads a BMP file with SDL; throws std::runtime_error naming it when it cannot.
Image ReadBmp(const std::filesystem::path& file);
// A small picture with white around a few coloured shapes, for seeds and fixtures.
Image SamplePicture(int width, int height);

// 24 bits a pixel, no compression; rows stored bottom-up, or top-down (negative height).
std::string Bmp24(const Image& image, bool topDown = false);
// 32 bits a pixel with an alpha channel (BITMAPV4 header, bit fields): white pixels are fully
// transparent, every other one opaque.
std::string Bmp32Alpha(const Image& image);

// The picture reduced to a palette: 1 bit (black and white), 4 bits (16 colours) or 8 bits
// (3-3-2 levels of red, green and blue). White stays exactly white.
IndexedImage ReduceToPalette(const Image& image, int bitsPerPixel);

enum class Compression { kNone, kRle };
// A palette file. colourCount is the count the header declares (0 = the full palette, as
// the header's "colours used" field allows) and the number of entries written.
std::string BmpPaletted(const IndexedImage& image, Compression compression, int colourCount = 0);

// Header fields by offset, for breaking files on purpose.
inline constexpr std::size_t kWidthOffset = 18;
inline constexpr std::size_t kHeightOffset = 22;
void PutInt32(std::string& bytes, std::size_t offset, std::int32_t value);

void WriteFile(const std::filesystem::path& file, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& file);

}  // namespace pelmora::test
