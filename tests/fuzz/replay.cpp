// Runs the picture fuzzer's checks, without libFuzzer, over its seed corpus and over every
// file named on the command line or found in a folder named there: the inputs that once
// broke the picture loading, kept as regression cases. A broken promise aborts.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp_files.h"
#include "picture_seeds.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void Replay(const std::string& name, const std::string& bytes) {
  std::printf("%s\n", name.c_str());
  std::fflush(stdout);
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const fs::path named = argv[i];
    if (fs::is_directory(named)) {
      for (const auto& entry : fs::directory_iterator(named)) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
      }
    } else {
      inputs.push_back(named);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  LLVMFuzzerInitialize(&argc, &argv);

  int replayed = 0;
  for (const pelmora::test::Seed& seed : pelmora::test::PictureSeeds()) {
    Replay("seed " + seed.name, seed.bytes);
    ++replayed;
  }
  for (const fs::path& input : inputs) {
    Replay(input.filename().string(), pelmora::test::ReadFile(input));
    ++replayed;
  }
  std::printf("%d inputs replayed, every promise kept\n", replayed);
  return 0;
}
