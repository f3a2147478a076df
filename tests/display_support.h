#pragma once
// Helpers shared by the display tests: a scratch folder, pictures written with SDL and
// pictures read back as the game's 16-bit screen holds them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/GameState.h"

namespace pelmora::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Makes `folder` the current folder for as long as it lives.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder);
  ~CurrentFolder();
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

constexpr Colour Rgb(int r, int g, int b) {
  return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}

// A colour reduced to the RGB565 screen's precision, for comparing what was drawn with what
// was meant.
constexpr std::uint16_t To565(Colour c) {
  return static_cast<std::uint16_t>((((c & 0xFF) >> 3) << 11) | ((((c >> 8) & 0xFF) >> 2) << 5) |
                                    (((c >> 16) & 0xFF) >> 3));
}
constexpr bool Same565(Colour a, Colour b) { return To565(a) == To565(b); }
constexpr std::uint16_t kWhite565 = 0xFFFF;

// Writes a 24-bit BMP of w x h pixels in `colour`, with a white `hole` x `hole` square at its
// centre (none when 0).
void WriteSolidBmp(const std::filesystem::path& file, int w, int h, Colour colour, int hole = 0);

// A picture as the 16-bit screen holds it: every pixel reduced to RGB565.
class Picture {
 public:
  // Loads a BMP file; throws std::runtime_error naming it when it cannot.
  explicit Picture(const std::filesystem::path& file);
  int width() const { return w_; }
  int height() const { return h_; }
  std::uint16_t At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * w_ + x)]; }
  // Whether the pixel is drawn by a colour-keyed blit (white is left out).
  bool Opaque(int x, int y) const { return At(x, y) != kWhite565; }

 private:
  int w_ = 0;
  int h_ = 0;
  std::vector<std::uint16_t> pixels_;
};

}  // namespace pelmora::test
