// The first frame of a program as the native build shows it, for the browser tests to compare
// the page's first frame with, pixel for pixel. Runs the program's start-up and one iteration
// headless (SDL's dummy drivers, a clock that stands still) in the current folder, which must
// hold the twenty data files, and writes the frame as a binary PPM, 8 bits a channel.
//   first_frame Pelmora|Zazivuduzevi <frame.ppm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

#include "display/Game.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::string_view(argv[1]) != "Pelmora" && std::string_view(argv[1]) != "Zazivuduzevi")) {
    std::fprintf(stderr, "usage: first_frame Pelmora|Zazivuduzevi <frame.ppm>\n");
    return 2;
  }
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  pelmora::ManualClock clock;
  pelmora::Game game(std::string_view(argv[1]) == "Zazivuduzevi", clock);
  if (!game.Start() || !game.RunIteration()) return 1;
  std::vector<char> rgb;
  rgb.reserve(static_cast<std::size_t>(pelmora::dd::kScreenWidth) * pelmora::dd::kScreenHeight * 3);
  for (int y = 0; y < pelmora::dd::kScreenHeight; ++y) {
    for (int x = 0; x < pelmora::dd::kScreenWidth; ++x) {
      const pelmora::Colour colour = game.window().ReadPixel(x, y);
      for (int shift : {0, 8, 16}) rgb.push_back(static_cast<char>((colour >> shift) & 0xFF));
    }
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << "P6\n" << pelmora::dd::kScreenWidth << ' ' << pelmora::dd::kScreenHeight << "\n255\n";
  out.write(rgb.data(), static_cast<std::streamsize>(rgb.size()));
  return out ? 0 : 1;
}
