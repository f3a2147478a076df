/*
 * Fills the sprite set at start-up in two passes: every file is first loaded into its slot, then
 * each sprite gets white as its colour key. The first failure ends the call and leaves the slots
 * already filled as they are.
 */
#include "display/SpriteSet.h"

namespace pelmora {

bool LoadSprites(dd::DirectDraw7& directDraw, SpriteSet& sprites, std::string& failure) {
  for (std::size_t i = 0; i < kSpriteCount; ++i) {
    dd::SurfaceDesc desc;  // nothing valid: the sprite takes its picture's size
    if (dd::Failed(directDraw.CreateSurfaceFromFile(kSpriteFiles[i], desc, sprites.Slot(i)))) {
      failure = "cannot load picture \"" + std::string(kSpriteFiles[i]) + "\": " + directDraw.LastError();
      return false;
    }
  }
  const dd::ColorKey white = {kWhite, kWhite};
  for (std::size_t i = 0; i < kSpriteCount; ++i) {
    if (dd::Failed(sprites.Slot(i)->SetColorKey(dd::DDCKEY_SRCBLT, white))) {
      failure = "cannot make white transparent in \"" + std::string(kSpriteFiles[i]) + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace pelmora
