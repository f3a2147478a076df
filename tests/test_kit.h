#pragma once
// The tests' kit: the built data folder, SDL's dummy drivers, scratch folders, colours as the
// 16-bit screen holds them, and the small files the tests write (pictures, sounds, bytes).
// Errors throw std::runtime_error naming what failed, which GoogleTest reports as a failure.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bmp_files.h"
#include "game/GameState.h"

namespace pelmora::test {

// The folder the build writes the twenty data files into.
const std::filesystem::path& DataFolder();

// SDL's dummy video and audio drivers for this process and the programs it starts, whatever
// the environment holds, so that no test opens a real window or sound device.
void UseDummyDrivers();

// Sets (or, with no value, removes) an environment variable for as long as it lives.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::optional<std::string>& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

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

// A scratch folder made current for its life.
class TempFolder {
 public:
  const std::filesystem::path& path() const { return scratch_.path(); }

 private:
  ScratchFolder scratch_;
  CurrentFolder current_{scratch_.path()};
};

// Colours: red in the low byte.
constexpr Colour Rgb(int r, int g, int b) {
  return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}
constexpr int Red(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int Green(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int Blue(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

// A colour reduced to the RGB565 screen's precision, for comparing what was drawn with what
// was meant.
constexpr std::uint16_t To565(Colour c) {
  return static_cast<std::uint16_t>((((c & 0xFF) >> 3) << 11) | ((((c >> 8) & 0xFF) >> 2) << 5) |
                                    (((c >> 16) & 0xFF) >> 3));
}
constexpr bool Same565(Colour a, Colour b) { return To565(a) == To565(b); }
constexpr std::uint16_t kWhite565 = 0xFFFF;

// Writes a 24-bit BMP of w x h pixels whose colour at (x, y) is pixel(x, y).
void WriteBmp(const std::filesystem::path& file, int w, int h, const std::function<Colour(int x, int y)>& pixel);
// Writes a 24-bit BMP of w x h pixels in `colour`, with a white `hole` x `hole` square at its
// centre (none when 0).
void WriteSolidBmp(const std::filesystem::path& file, int w, int h, Colour colour, int hole = 0);
// Writes a short 16-bit mono PCM WAV (a click).
void WriteWav(const std::filesystem::path& file);
// (bmp_files.h: WriteFile and ReadFile, a file's exact bytes.)

// A picture as the 16-bit screen holds it: every pixel reduced to RGB565.
class Picture {
 public:
  // Loads a BMP file.
  explicit Picture(const std::filesystem::path& file);
  // Holds `pixels`, RGB565, row by row.
  Picture(int w, int h, std::vector<std::uint16_t> pixels) : w_(w), h_(h), pixels_(std::move(pixels)) {}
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
