#include "picture_seeds.h"

#include "bmp_files.h"

namespace pelmora::test {
namespace {

// Sizes from a single pixel up to a little wider than the fuzzer's back buffer is tall.
struct Size {
  int width;
  int height;
};
constexpr Size kSizes[] = {{1, 1}, {3, 2}, {7, 5}, {16, 9}, {33, 21}};

}  // namespace

std::vector<Seed> PictureSeeds() {
  std::vector<Seed> seeds;
  for (const Size& size : kSizes) {
    const Image image = SamplePicture(size.width, size.height);
    const std::string stem = std::to_string(size.width) + "x" + std::to_string(size.height);
    seeds.push_back({stem + "-24", Bmp24(image)});
    seeds.push_back({stem + "-24-top-down", Bmp24(image, true)});
    seeds.push_back({stem + "-32-alpha", Bmp32Alpha(image)});
    for (int bits : {1, 4, 8}) {
      const IndexedImage indexed = ReduceToPalette(image, bits);
      seeds.push_back({stem + "-" + std::to_string(bits), BmpPaletted(indexed, Compression::kNone)});
      if (bits != 1) seeds.push_back({stem + "-rle" + std::to_string(bits), BmpPaletted(indexed, Compression::kRle)});
    }
  }
  return seeds;
}

}  // namespace pelmora::test
