#include "platform/ShotSound.h"

namespace pelmora {

ShotSound::ShotSound(std::string_view) {}
ShotSound::~ShotSound() = default;
void ShotSound::Play() {}

}  // namespace pelmora
