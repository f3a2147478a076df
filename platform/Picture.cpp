/*
 * Reads a BMP picture in three checked steps. First ReadHeader reads the file and info headers and
 * refuses any size or length the file cannot back. Then the source is rewound so that SDL decodes
 * the whole picture from its first byte. Last, IndicesInPalette checks the decoded pixels before
 * they are converted to RGB565. Every failure after a non-null source closes it, either directly
 * or through SDL_LoadBMP_RW, which is told to close it.
 */
#include "platform/Picture.h"

#include <SDL.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace pelmora::dd {
namespace {

// The BMP file header, then the size of the info header that follows it.
constexpr std::size_t kFileHeaderBytes = 14;
// 14 file-header bytes plus info size, width, height, planes and bit count (4 + 4 + 4 + 2 + 2), so
// the bit count ends at byte 30.
constexpr std::size_t kHeaderBytesRead = 30;  // up to the bit count of a Windows info header
constexpr std::uint32_t kCoreHeaderBytes = 12;     // OS/2: 16-bit width and height
constexpr std::uint32_t kWindowsHeaderBytes = 40;  // and its later, longer versions
constexpr std::uint32_t kBiRgb = 0, kBiBitfields = 3;

// Little-endian, as BMP stores every field.
std::uint32_t Read16(const std::uint8_t* p) { return p[0] | (static_cast<std::uint32_t>(p[1]) << 8); }
std::uint32_t Read32(const std::uint8_t* p) { return Read16(p) | (Read16(p + 2) << 16); }

// What the header says of the picture, as far as checking it needs.
struct BmpHeader {
  std::uint32_t pixelOffset = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: rows stored top-down
  std::uint32_t bitsPerPixel = 0;
  std::uint32_t compression = kBiRgb;
};

// Reads and checks the header; false with `error` set when the picture cannot be read.
bool ReadHeader(SDL_RWops* source, BmpHeader& header, std::string& error) {
  std::uint8_t bytes[kHeaderBytesRead] = {};
  errno = 0;
  const std::size_t got = SDL_RWread(source, bytes, 1, sizeof bytes);
  if (got == 0 && errno != 0) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  if (got == 0) {
    error = "is empty";
    return false;
  }
  if (got < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
    error = "is not a BMP picture: it does not start with \"BM\"";
    return false;
  }
  // With fewer than 18 bytes there is no size field; 0 then matches neither header kind and ends
  // in the error branch.
  const std::uint32_t infoBytes = got >= kFileHeaderBytes + 4 ? Read32(bytes + kFileHeaderBytes) : 0;
  // The core header needs 14 + 12 = 26 bytes; its width and height are unsigned 16-bit, so they
  // are never negative.
  if (infoBytes == kCoreHeaderBytes && got >= kFileHeaderBytes + kCoreHeaderBytes) {
    header.width = Read16(bytes + 18);
    header.height = Read16(bytes + 20);
    header.bitsPerPixel = Read16(bytes + 24);
  } else if (infoBytes >= kWindowsHeaderBytes && got == kHeaderBytesRead) {
    // Through int32 so that a top-down height keeps its sign: 0xFFFFFE20 becomes -480.
    header.width = static_cast<std::int32_t>(Read32(bytes + 18));
    header.height = static_cast<std::int32_t>(Read32(bytes + 22));
    header.bitsPerPixel = Read16(bytes + 28);
  } else {
    error = "is not a readable BMP picture: its header is cut short or of an unknown kind";
    return false;
  }
  header.pixelOffset = Read32(bytes + 10);
  // Compression follows the bit count at byte 30, where the first read stopped; a core header has
  // none and stays kBiRgb.
  if (infoBytes >= kWindowsHeaderBytes) {
    std::uint8_t compression[4] = {};
    if (SDL_RWread(source, compression, 1, sizeof compression) != sizeof compression) {
      error = "is not a readable BMP picture: its header is cut short";
      return false;
    }
    header.compression = Read32(compression);
  }

  // Top-down or bottom-up, the row count is the same: -480 gives 480.
  const std::int64_t rows = std::llabs(header.height);
  if (header.width < 1 || rows < 1) {
    error = "has no pixels: its header says " + std::to_string(header.width) + " x " + std::to_string(header.height);
    return false;
  }
  if (header.width > kMaxPictureWidth || rows > kMaxPictureHeight) {
    error = "claims " + std::to_string(header.width) + " x " + std::to_string(rows) + " pixels, more than the " +
            std::to_string(kMaxPictureWidth) + " x " + std::to_string(kMaxPictureHeight) + " a picture may have";
    return false;
  }
  // Uncompressed rows have a known length: the file must hold all of them.
  const Sint64 fileBytes = SDL_RWsize(source);
  // RLE rows have no fixed length, and a negative size means the source cannot tell, so both skip
  // this check.
  if ((header.compression == kBiRgb || header.compression == kBiBitfields) && fileBytes >= 0) {
    // Rows are padded to 4 bytes: 3 pixels at 24 bits give (72 + 31) / 32 * 4 = 12 bytes, not 9.
    const std::int64_t rowBytes = (header.width * header.bitsPerPixel + 31) / 32 * 4;
    const std::int64_t needed = static_cast<std::int64_t>(header.pixelOffset) + rowBytes * rows;
    if (needed > fileBytes) {
      error = "is cut short: its header claims " + std::to_string(needed) + " bytes, the file holds " +
              std::to_string(fileBytes);
      return false;
    }
  }
  return true;
}

// Whether every pixel of a paletted surface names a colour its palette holds.
bool IndicesInPalette(const SDL_Surface* surface) {
  const SDL_Palette* palette = surface->format->palette;
  if (palette == nullptr) return true;
  const int bits = surface->format->BitsPerPixel;
  const auto colours = static_cast<unsigned>(palette->ncolors);
  // Deeper formats have no palette to check, and a palette of 2^bits colours or more holds every
  // possible index.
  if (bits <= 0 || bits > 8 || colours >= (1u << bits)) return true;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      const int bit = x * bits;
      // Pixels are packed from the high bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
      const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
      if (index >= colours) return false;
    }
  }
  return true;
}

}  // namespace

SDL_Surface* ReadPicture(SDL_RWops* source, std::string& error) {
  if (source == nullptr) {
    error = std::string("cannot be read: ") + SDL_GetError();
    return nullptr;
  }
  BmpHeader header;
  if (!ReadHeader(source, header, error)) {
    SDL_RWclose(source);
    return nullptr;
  }
  // ReadHeader consumed up to 34 bytes; SDL must start at the "BM".
  if (SDL_RWseek(source, 0, RW_SEEK_SET) != 0) {
    error = std::string("cannot be read: ") + SDL_GetError();
    SDL_RWclose(source);
    return nullptr;
  }
  SDL_Surface* loaded = SDL_LoadBMP_RW(source, 1);
  if (loaded == nullptr) {
    error = std::string("is not a readable BMP picture: ") + SDL_GetError();
    // No close here: SDL_LoadBMP_RW was told to close the source, even on failure.
    return nullptr;
  }
  if (!IndicesInPalette(loaded)) {
    SDL_FreeSurface(loaded);
    error = "is not a readable BMP picture: a pixel names a colour past the end of its palette";
    return nullptr;
  }
  // The converted copy is the one returned; the loaded surface is freed whether or not conversion
  // worked.
  SDL_Surface* pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB565, 0);
  SDL_FreeSurface(loaded);
  if (pixels == nullptr) error = std::string("cannot be turned into 16-bit colour: ") + SDL_GetError();
  return pixels;
}

}  // namespace pelmora::dd
