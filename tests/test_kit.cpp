/*
 * Implements the tests' kit. The data folder is a build-time path held in a function-local static.
 * Environment variables, scratch folders and the current folder are each changed in a constructor
 * and put back or removed in the destructor. In TempFolder, the current folder is declared after
 * the scratch folder, so it is restored before the scratch folder is removed. The file writers
 * build their bytes in memory and hand them to WriteFile, while Picture loads a BMP through SDL
 * and keeps its rows as RGB565.
 */
#include "test_kit.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace pelmora::test {

const std::filesystem::path& DataFolder() {
  static const std::filesystem::path folder = PELMORA_TEST_DATA_DIR;
  return folder;
}

void UseDummyDrivers() {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

ScopedVariable::ScopedVariable(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
  // Keeps any earlier value so that the destructor restores it; a variable that was unset is
  // removed again rather than left empty.
  if (const char* previous = std::getenv(name_.c_str())) previous_ = previous;
  if (value) {
    ::setenv(name_.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

ScopedVariable::~ScopedVariable() {
  if (previous_) {
    ::setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

ScratchFolder::ScratchFolder() {
  // The random number separates folders of different test processes, and the atomic counter
  // separates folders made within one process, even from several threads.
  static std::atomic<int> counter{0};
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("pelmora-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  // Errors are swallowed so that a failed cleanup cannot throw from a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// previous_ is read in the initializer, before the change, so the destructor returns there.
CurrentFolder::CurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

CurrentFolder::~CurrentFolder() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

void WriteBmp(const std::filesystem::path& file, int w, int h, const std::function<Colour(int x, int y)>& pixel) {
  Image image{w, h, {}};
  image.pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Colour c = pixel(x, y);
      image.pixels.push_back(Pixel{static_cast<std::uint8_t>(Red(c)), static_cast<std::uint8_t>(Green(c)),
                                   static_cast<std::uint8_t>(Blue(c))});
    }
  }
  WriteFile(file, Bmp24(image));
}

void WriteSolidBmp(const std::filesystem::path& file, int w, int h, Colour colour, int hole) {
  // For example, w = h = 10 and hole = 4 give left = top = 3, so the white square covers x and y
  // from 3 to 6.
  const int left = (w - hole) / 2, top = (h - hole) / 2;
  WriteBmp(file, w, h, [&](int x, int y) {
    const bool inHole = hole > 0 && x >= left && x < left + hole && y >= top && y < top + hole;
    return inHole ? kWhite : colour;
  });
}

void WriteWav(const std::filesystem::path& file) {
  constexpr std::uint32_t kRate = 22050, kSamples = 2205;  // 0.1 s
  std::string bytes;
  // Writes lowest byte first, the little-endian order RIFF requires.
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto put16 = [&](std::uint16_t v) {
    bytes.push_back(static_cast<char>(v));
    bytes.push_back(static_cast<char>(v >> 8));
  };
  bytes += "RIFF";
  // 36 header bytes follow this field, plus 2 bytes per sample: 36 + 4410 = 4446.
  put32(36 + kSamples * 2);
  bytes += "WAVEfmt ";
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(kRate);
  // The byte rate is 22050 × 2 = 44100, then block align 2 and 16 bits per sample.
  put32(kRate * 2);
  put16(2);
  put16(16);
  bytes += "data";
  put32(kSamples * 2);
  // Makes a square wave of 25 samples at 8000 and 25 at −8000, a period of 50 samples, or 441 Hz
  // at 22050.
  for (std::uint32_t i = 0; i < kSamples; ++i) put16(static_cast<std::uint16_t>(i % 50 < 25 ? 8000 : -8000));
  WriteFile(file, bytes);
}

Picture::Picture(const std::filesystem::path& file) {
  SDL_Surface* loaded = SDL_LoadBMP(file.string().c_str());
  if (loaded == nullptr) throw std::runtime_error("cannot load " + file.string() + ": " + SDL_GetError());
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB565, 0);
  SDL_FreeSurface(loaded);
  if (converted == nullptr) throw std::runtime_error("cannot convert " + file.string() + ": " + SDL_GetError());
  w_ = converted->w;
  h_ = converted->h;
  pixels_.resize(static_cast<std::size_t>(w_ * h_));
  for (int y = 0; y < h_; ++y) {
    // Rows are stepped by pitch to skip any padding SDL puts at row ends, and only w × 2 bytes of
    // each RGB565 row are copied.
    const auto* row = static_cast<const std::uint8_t*>(converted->pixels) + y * converted->pitch;
    SDL_memcpy(&pixels_[static_cast<std::size_t>(y * w_)], row, static_cast<std::size_t>(w_) * 2);
  }
  SDL_FreeSurface(converted);
}

}  // namespace pelmora::test
