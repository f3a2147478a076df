#pragma once
// The nineteen sprites of a frame: each a picture loaded from its bitmap file into an
// off-screen surface of the picture's own size, with white as its transparent colour.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "game/GameState.h"
#include "platform/DirectDraw.h"

namespace pelmora {

// Index of each sprite in the load order; the ten animals follow the title in species order.
enum class SpriteId : std::size_t {
  kBackground,
  kGun,
  kGunRight,
  kGunLow,
  kGunRightLow,
  kCrosshair,
  kImpact,
  kCartridge,
  kTitle,
  kFirstAnimal,  // species 1, the eagle; species s is kFirstAnimal + s - 1
};

// The sprite files in load order, read by bare name from the current folder.
inline constexpr std::string_view kSpriteFiles[] = {
    "Fond.bmp",     "Fusil.bmp",    "Fusil Droite.bmp", "Fusil Bas.bmp", "Fusil Droite Bas.bmp",
    "Viseur.bmp",   "Impact.bmp",   "Cartouche.bmp",    "Titre.bmp",     "Aigle.bmp",
    "Castor.bmp",   "Cerf.bmp",     "Ecureuil.bmp",     "Lapin.bmp",     "Loup.bmp",
    "Marmotte.bmp", "Perdrix.bmp",  "Renard.bmp",       "Canard.bmp",
};
inline constexpr std::size_t kSpriteCount = std::size(kSpriteFiles);
static_assert(kSpriteCount == static_cast<std::size_t>(SpriteId::kFirstAnimal) + kSpeciesCount);

// The loaded sprites. Filled once by start-up, in load order; read by every frame.
class SpriteSet {
 public:
  using Surface = dd::DirectDrawSurface7;

  Surface& operator[](SpriteId id) const { return *surfaces_[static_cast<std::size_t>(id)]; }
  // The picture of species 1 to 10.
  Surface& Animal(int species) const {
    return *surfaces_[static_cast<std::size_t>(SpriteId::kFirstAnimal) + static_cast<std::size_t>(species - 1)];
  }

  // The slot of the sprite loaded from kSpriteFiles[index].
  std::unique_ptr<Surface>& Slot(std::size_t index) { return surfaces_[index]; }

  // Releases every sprite.
  void Release() {
    for (auto& surface : surfaces_) surface.reset();
  }

 private:
  std::array<std::unique_ptr<Surface>, kSpriteCount> surfaces_;
};

// Loads the nineteen pictures from the current folder in load order, each into a surface of
// its picture's own size, then makes white transparent in each, in the same order. Stops at the
// first failure and returns false with `failure` saying what failed (naming the file) and why.
bool LoadSprites(dd::DirectDraw7& directDraw, SpriteSet& sprites, std::string& failure);

}  // namespace pelmora
