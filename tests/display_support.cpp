/*
 * Test helpers built on SDL and std::filesystem: ScratchFolder makes a uniquely named temporary
 * folder and deletes it on destruction, CurrentFolder switches the working folder and later
 * switches back, WriteSolidBmp writes a solid-colour 24-bit BMP, and Picture reads a BMP back as
 * RGB565 pixels. Both destructors ignore filesystem errors, so they never throw.
 */
#include "display_support.h"

#include <SDL.h>
#include <unistd.h>

#include <random>
#include <stdexcept>

namespace pelmora::test {

ScratchFolder::ScratchFolder() {
  std::random_device random;
  // The process id plus a random number keep concurrent test runs from sharing a folder.
  path_ = std::filesystem::temp_directory_path() /
          ("pelmora-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// The old folder is captured in the initialiser, before the switch, so the destructor can return
// to it.
CurrentFolder::CurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

CurrentFolder::~CurrentFolder() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

void WriteSolidBmp(const std::filesystem::path& file, int w, int h, Colour colour, int hole) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_BGR24);
  if (surface == nullptr) throw std::runtime_error(SDL_GetError());
  // Colour holds red in its low byte, green in the next byte and blue in bits 16 to 23.
  const auto map = [surface](Colour c) { return SDL_MapRGB(surface->format, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
  SDL_FillRect(surface, nullptr, map(colour));
  if (hole > 0) {
    // Centred by integer halving: w = h = 10 with hole = 4 puts the square at (3, 3).
    const SDL_Rect centre = {(w - hole) / 2, (h - hole) / 2, hole, hole};
    SDL_FillRect(surface, &centre, map(kWhite));
  }
  const int saved = SDL_SaveBMP(surface, file.string().c_str());
  SDL_FreeSurface(surface);
  if (saved != 0) throw std::runtime_error("cannot write " + file.string() + ": " + SDL_GetError());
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
    // Rows are copied one at a time because the pitch can exceed the w * 2 bytes of pixel data.
    const auto* row = static_cast<const std::uint8_t*>(converted->pixels) + y * converted->pitch;
    SDL_memcpy(&pixels_[static_cast<std::size_t>(y * w_)], row, static_cast<std::size_t>(w_) * 2);
  }
  SDL_FreeSurface(converted);
}

}  // namespace pelmora::test
