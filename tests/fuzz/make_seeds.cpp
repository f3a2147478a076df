// Writes the picture fuzzer's seed corpus into the folder given.

#include <cstdio>
#include <filesystem>

#include "bmp_files.h"
#include "picture_seeds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (const pelmora::test::Seed& seed : pelmora::test::PictureSeeds()) {
    pelmora::test::WriteFile(folder / (seed.name + ".bmp"), seed.bytes);
  }
  return 0;
}
