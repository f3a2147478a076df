// Zazivuduzevi, the training program: cartridges never run out and the animal is always the deer.
#include "display/Game.h"

int main() {
  pelmora::SteadyClock clock;
  return pelmora::Main(/*trainingMode=*/true, clock);
}
