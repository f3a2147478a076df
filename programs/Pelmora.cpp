// Pelmora, the game.
#include "display/Game.h"

int main() {
  pelmora::SteadyClock clock;
  return pelmora::Main(/*trainingMode=*/false, clock);
}
