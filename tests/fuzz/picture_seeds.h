#pragma once
// The fuzzer's seed corpus: small valid pictures in every layout the game reads.

#include <string>
#include <vector>

namespace pelmora::test {

struct Seed {
  std::string name;
  std::string bytes;
};

std::vector<Seed> PictureSeeds();

}  // namespace pelmora::test
