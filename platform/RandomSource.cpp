#include "platform/RandomSource.h"

namespace pelmora {

RandomSource::RandomSource() : engine_(kSeed) {}

float RandomSource::Next() {
  // mt19937 yields exactly 32 bits per call.
  return UniformFromBits(static_cast<std::uint32_t>(engine_()));
}

}  // namespace pelmora
