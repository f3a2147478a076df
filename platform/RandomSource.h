#pragma once
// The game's uniform random numbers: the same sequence at every run.
// No SDL here; the library pelmora_random holds only this.

#include <cstdint>
#include <random>

namespace pelmora {

class RandomSource {
 public:
  // The fixed seed every run starts from. The source is never reseeded. Any seed would do;
  // this one opens the game with a varied first minute (eight species in the first ten
  // animals, none of them three times running).
  static constexpr std::uint32_t kSeed = 0x5E1202u;
  // Number of random bits in one uniform number: exactly what a float's significand holds,
  // so every value is exact and the largest is 1 - 2^-24, never 1.0.
  static constexpr int kUniformBits = 24;

  RandomSource();

  // The next number u of the sequence, 0 <= u < 1.
  float Next();

  // The number that 32 raw random bits give: their top kUniformBits bits times 2^-24.
  // All-ones bits give 1 - 2^-24; all-zero bits give 0.
  static constexpr float UniformFromBits(std::uint32_t bits) {
    constexpr float kScale = 1.0f / static_cast<float>(1u << kUniformBits);
    return static_cast<float>(bits >> (32 - kUniformBits)) * kScale;
  }

 private:
  std::mt19937 engine_;
};

}  // namespace pelmora
