/*
 * Builds BMP files as byte strings for tests and reads pictures back through SDL. Headers writes
 * the 14-byte file header and the info header from a Header whose sizes must equal the bytes the
 * caller appends afterwards, because the pixel offset and file size are derived from them. Bmp24,
 * Bmp32Alpha and BmpPaletted append pixel rows, and for paletted files the palette.
 * ReduceToPalette makes the IndexedImage that BmpPaletted packs with PackRows or EncodeRle.
 * PutInt32 patches a finished string, and WriteFile and ReadFile move the bytes to and from disk.
 */
#include "bmp_files.h"

#include <SDL.h>

#include <array>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace pelmora::test {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kV4HeaderBytes = 108;
constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;
constexpr std::int32_t kPixelsPerMetre = 2835;  // 72 dots per inch
constexpr std::uint32_t kSrgb = 0x73524742;     // 'sRGB'

// Little-endian, low byte first, as every BMP field is stored.
void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Bytes of one stored row, padded to four bytes.
std::size_t RowBytes(int width, int bitsPerPixel) {
  // Rounds the bit count up to whole 32-bit words: width 5 at 24 bits gives 120 bits, (120 + 31) /
  // 32 = 4 words, 16 bytes, so one pad byte.
  return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel) + 31) / 32 * 4;
}

// Field order matters, because callers fill it by aggregate initialisation.
struct Header {
  int width;
  int height;  // negative: rows stored top-down
  int bitsPerPixel;
  std::uint32_t compression;
  std::uint32_t infoBytes;
  std::uint32_t colourCount;  // declared and written palette entries (0 = the full palette, written)
  std::size_t paletteEntries;
  std::size_t pixelBytes;
};

// File header and info header (BITMAPINFOHEADER, or BITMAPV4HEADER with bit fields).
std::string Headers(const Header& h) {
  // Pixels start after both headers and four bytes per palette entry: 8 bits with 256 entries
  // gives 14 + 40 + 1024 = 1078.
  const std::size_t offBits = kFileHeaderBytes + h.infoBytes + h.paletteEntries * 4;
  std::string out;
  out += "BM";
  Put32(out, static_cast<std::uint32_t>(offBits + h.pixelBytes));
  // The two reserved 16-bit fields, written as one zero word.
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(offBits));
  Put32(out, h.infoBytes);
  Put32(out, static_cast<std::uint32_t>(h.width));
  Put32(out, static_cast<std::uint32_t>(h.height));
  Put16(out, 1);
  Put16(out, static_cast<std::uint16_t>(h.bitsPerPixel));
  Put32(out, h.compression);
  Put32(out, static_cast<std::uint32_t>(h.pixelBytes));
  Put32(out, static_cast<std::uint32_t>(kPixelsPerMetre));
  Put32(out, static_cast<std::uint32_t>(kPixelsPerMetre));
  Put32(out, h.colourCount);
  Put32(out, 0);
  // The V4 header's extra 68 bytes: four masks, the colour space, then 48 zero bytes, so 40 + 16 +
  // 4 + 48 = 108.
  if (h.infoBytes == kV4HeaderBytes) {
    Put32(out, 0x00FF0000);  // red
    Put32(out, 0x0000FF00);  // green
    Put32(out, 0x000000FF);  // blue
    Put32(out, 0xFF000000);  // alpha
    Put32(out, kSrgb);
    out.append(36 + 12, '\0');  // end points and gammas, unused with sRGB
  }
  return out;
}

// Runs of one index, at most 255 long, each row closed by an end of line, the picture by
// an end of bitmap. In RLE4 both nibbles of a run's byte hold the index.
std::string EncodeRle(const IndexedImage& image) {
  std::string out;
  // The header's height is positive, so the bottom row is stored first.
  for (int y = image.height - 1; y >= 0; --y) {
    const std::uint8_t* row = &image.indices[static_cast<std::size_t>(y * image.width)];
    for (int x = 0; x < image.width;) {
      int run = 1;
      while (x + run < image.width && run < 255 && row[x + run] == row[x]) ++run;
      // Encoded mode: a count byte, then the value byte. A 600-pixel row of one index becomes runs
      // of 255, 255 and 90.
      out.push_back(static_cast<char>(run));
      const std::uint8_t index = row[x];
      // Index 5 at 4 bits gives 0x55, so alternate pixels decode the same.
      out.push_back(static_cast<char>(image.bitsPerPixel == 4 ? (index << 4) | index : index));
      x += run;
    }
    out.push_back(0);
    out.push_back(0);  // end of line
  }
  out.push_back(0);
  out.push_back(1);  // end of bitmap
  return out;
}

// Packs indices most significant bits first into rows padded by RowBytes, bottom row first. Each
// index must fit in bitsPerPixel bits, or it spills into its neighbour.
std::string PackRows(const IndexedImage& image) {
  const std::size_t rowBytes = RowBytes(image.width, image.bitsPerPixel);
  std::string out;
  for (int y = image.height - 1; y >= 0; --y) {
    std::string row(rowBytes, '\0');
    for (int x = 0; x < image.width; ++x) {
      const unsigned index = image.indices[static_cast<std::size_t>(y * image.width + x)];
      const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(image.bitsPerPixel);
      // At 4 bits x = 0 gets shift 4 (high nibble) and x = 1 gets shift 0. At 1 bit x = 3 gets
      // shift 4.
      const unsigned shift = 8 - static_cast<unsigned>(image.bitsPerPixel) - bit % 8;
      row[bit / 8] = static_cast<char>(static_cast<unsigned char>(row[bit / 8]) | (index << shift));
    }
    out += row;
  }
  return out;
}

// Ends in exact white, so white pixels reduce to index 15 at distance zero.
constexpr std::array<Pixel, 16> kSixteenColours = {{
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};

// Squared distance, which orders candidates the same as the true distance.
int Distance(const Pixel& a, const Pixel& b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// Spreads 0..levels-1 over 0..255: at 8 levels 3 gives 109 and 7 gives 255; at 4 levels 1 gives
// 85.
std::uint8_t Level(int value, int levels) { return static_cast<std::uint8_t>(value * 255 / (levels - 1)); }

}  // namespace

// palette.at throws std::out_of_range for an index past the palette.
Image IndexedImage::Colours() const {
  Image image{width, height, {}};
  image.pixels.reserve(indices.size());
  for (std::uint8_t index : indices) image.pixels.push_back(palette.at(index));
  return image;
}

Image ReadBmp(const std::filesystem::path& file) {
  SDL_Surface* loaded = SDL_LoadBMP(file.string().c_str());
  if (loaded == nullptr) throw std::runtime_error("cannot load " + file.string() + ": " + SDL_GetError());
  // RGB24 lays each pixel out as three bytes in red, green, blue order.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  // Freed before the check, so neither branch leaks it.
  SDL_FreeSurface(loaded);
  if (rgb == nullptr) throw std::runtime_error("cannot convert " + file.string() + ": " + SDL_GetError());
  Image image{rgb->w, rgb->h, {}};
  image.pixels.reserve(static_cast<std::size_t>(rgb->w * rgb->h));
  for (int y = 0; y < rgb->h; ++y) {
    // pitch can exceed 3 * width, so rows are addressed by pitch.
    const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch;
    for (int x = 0; x < rgb->w; ++x) image.pixels.push_back({row[3 * x], row[3 * x + 1], row[3 * x + 2]});
  }
  SDL_FreeSurface(rgb);
  return image;
}

// White ground, then a red rectangle, a blue disc and a green diagonal, each later shape painted
// over the earlier ones.
Image SamplePicture(int width, int height) {
  Image image{width, height, std::vector<Pixel>(static_cast<std::size_t>(width * height), kWhitePixel)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Pixel& p = image.pixels[static_cast<std::size_t>(y * width + x)];
      if (x >= width / 4 && x < width / 2 && y >= height / 4 && y < height * 3 / 4) p = {200, 40, 30};
      // Doubled coordinates centre the disc at (3w/4, h/2). For 64 x 64, dx * dx + dy * dy < 1024
      // gives a radius of 16 pixels.
      const int dx = 2 * x - width * 3 / 2, dy = 2 * y - height;
      if (dx * dx + dy * dy < width * height / 4) p = {30, 60, 170};
      if (x == y) p = {20, 140, 50};
    }
  }
  return image;
}

std::string Bmp24(const Image& image, bool topDown) {
  const std::size_t rowBytes = RowBytes(image.width, 24);
  // Aggregate order: width, height, bits, compression, header size, colours, palette entries,
  // pixel bytes.
  std::string out = Headers({image.width, topDown ? -image.height : image.height, 24, kBiRgb, kInfoHeaderBytes, 0, 0,
                             rowBytes * static_cast<std::size_t>(image.height)});
  for (int i = 0; i < image.height; ++i) {
    // i counts stored rows: bottom-up files store the last picture row first.
    const int y = topDown ? i : image.height - 1 - i;
    std::string row(rowBytes, '\0');
    for (int x = 0; x < image.width; ++x) {
      const Pixel& p = image.At(x, y);
      // Stored blue, green, red.
      row[3 * static_cast<std::size_t>(x)] = static_cast<char>(p.b);
      row[3 * static_cast<std::size_t>(x) + 1] = static_cast<char>(p.g);
      row[3 * static_cast<std::size_t>(x) + 2] = static_cast<char>(p.r);
    }
    out += row;
  }
  return out;
}

std::string Bmp32Alpha(const Image& image) {
  // Rows of 4-byte pixels are already multiples of four, so no padding is needed.
  std::string out = Headers({image.width, image.height, 32, kBiBitfields, kV4HeaderBytes, 0, 0,
                             4 * static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)});
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const Pixel& p = image.At(x, y);
      const std::uint32_t alpha = p == kWhitePixel ? 0 : 0xFF;
      // Matches the masks Headers writes; Put32 emits the bytes as B, G, R, A.
      Put32(out, (alpha << 24) | (static_cast<std::uint32_t>(p.r) << 16) | (static_cast<std::uint32_t>(p.g) << 8) | p.b);
    }
  }
  return out;
}

IndexedImage ReduceToPalette(const Image& image, int bitsPerPixel) {
  IndexedImage indexed{image.width, image.height, bitsPerPixel, {}, {}};
  if (bitsPerPixel == 1) {
    indexed.palette = {{0, 0, 0}, kWhitePixel};
  } else if (bitsPerPixel == 4) {
    indexed.palette.assign(kSixteenColours.begin(), kSixteenColours.end());
  } else {
    // Index bits are rrrgggbb, so index 255 is (255, 255, 255) and white stays exact.
    for (int i = 0; i < 256; ++i) indexed.palette.push_back({Level(i >> 5, 8), Level((i >> 2) & 7, 8), Level(i & 3, 4)});
  }
  indexed.indices.reserve(image.pixels.size());
  for (const Pixel& p : image.pixels) {
    if (bitsPerPixel == 8) {
      // Truncates channels instead of searching: (200, 40, 30) gives 192 | 4 | 0 = index 196.
      indexed.indices.push_back(static_cast<std::uint8_t>(((p.r >> 5) << 5) | ((p.g >> 5) << 2) | (p.b >> 6)));
      continue;
    }
    // Nearest entry. Because the comparison is strict, a tie keeps the lower index.
    std::size_t best = 0;
    for (std::size_t i = 1; i < indexed.palette.size(); ++i) {
      if (Distance(p, indexed.palette[i]) < Distance(p, indexed.palette[best])) best = i;
    }
    indexed.indices.push_back(static_cast<std::uint8_t>(best));
  }
  return indexed;
}

std::string BmpPaletted(const IndexedImage& image, Compression compression, int colourCount) {
  const std::string pixels = compression == Compression::kRle ? EncodeRle(image) : PackRows(image);
  const std::uint32_t compressionCode =
      compression == Compression::kNone ? kBiRgb : (image.bitsPerPixel == 4 ? kBiRle4 : kBiRle8);
  // A positive colourCount fixes how many entries are written, cutting the palette short or
  // padding it.
  const std::size_t entries = colourCount > 0 ? static_cast<std::size_t>(colourCount) : image.palette.size();
  std::string out = Headers({image.width, image.height, image.bitsPerPixel, compressionCode, kInfoHeaderBytes,
                             static_cast<std::uint32_t>(colourCount), entries, pixels.size()});
  for (std::size_t i = 0; i < entries; ++i) {
    // Entries past the palette are written as black.
    const Pixel p = i < image.palette.size() ? image.palette[i] : Pixel{};
    out.push_back(static_cast<char>(p.b));
    out.push_back(static_cast<char>(p.g));
    out.push_back(static_cast<char>(p.r));
    // Each entry is blue, green, red, then a zero byte.
    out.push_back(0);
  }
  return out + pixels;
}

// Writes little-endian in place: -1 at kHeightOffset becomes four 0xFF bytes. bytes.at throws if
// the field runs past the end.
void PutInt32(std::string& bytes, std::size_t offset, std::int32_t value) {
  for (std::size_t i = 0; i < 4; ++i) {
    bytes.at(offset + i) = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
  }
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Checked after writing, so an open failure and a write failure both throw.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  // istreambuf_iterator copies every byte, whitespace included.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace pelmora::test
