/*
 * Sets the start values of one game: six cartridges, the title shown, the rifle roaming, each
 * animal at its fixed place, and no trophies.
 */
#include "game/GameState.h"

namespace pelmora {

void InitGameState(GameState& state, bool trainingMode) {
  state.trainingMode = trainingMode;
  state.gameOver = false;
  state.titleVisible = true;
  state.ammo = kStartAmmo;
  state.roaming = true;
  state.swayX = 0;
  state.swayY = 0;
  state.impactVisible = false;
  for (int i = 1; i <= kSpeciesCount; ++i) {
    state.targetX[i] = kAnimalPlaces[i].x;
    state.targetY[i] = kAnimalPlaces[i].y;
  }
  state.message = text::kNone;
  for (int i = 1; i <= kSpeciesCount; ++i) state.trophies[i] = 0;
}

}  // namespace pelmora
