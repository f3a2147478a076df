#pragma once
// A picture as the asset tool holds it, and the set of pictures it builds, by the file names
// the game reads them by.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "display/SpriteSet.h"

namespace pelmora::assets {

// 0xRRGGBB per pixel, rows top to bottom; 0xFFFFFF is transparent.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;

  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

inline constexpr std::uint32_t kTransparent = 0xFFFFFF;

// The nineteen pictures, by file name ("Fond.bmp" ...).
using Pictures = std::map<std::string, Image, std::less<>>;

// The file name of a sprite, and of the species' picture (1 to 10).
inline std::string_view FileOf(SpriteId id) { return kSpriteFiles[static_cast<std::size_t>(id)]; }
inline std::string_view AnimalFile(int species) {
  return kSpriteFiles[static_cast<std::size_t>(SpriteId::kFirstAnimal) + static_cast<std::size_t>(species - 1)];
}

}  // namespace pelmora::assets
