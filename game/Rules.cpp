#include "game/Rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace pelmora {
namespace {

// The spawn odds: each row covers the rolls up to and including lastRoll.
struct SpawnOdds {
  int lastRoll;
  int species;
};
constexpr SpawnOdds kSpawnOdds[] = {
    {15, kEagle},  {17, kBeaver},    {29, kDeer}, {52, kSquirrel}, {63, kRabbit},
    {65, kWolf},   {73, kMarmot},    {78, kPartridge}, {82, kFox}, {100, kDuck},
};

// Pixels of mouse offset per pixel of drift per fast tick.
constexpr int kDriftDivisor = 100;

constexpr int kMaxTrophies = std::numeric_limits<std::int16_t>::max();

// Floor of n / d for d > 0: rounds toward negative infinity (-1 / 100 is -1).
constexpr int FloorDiv(int n, int d) {
  const int q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}

}  // namespace

int SpeciesForRoll(int roll) {
  for (const SpawnOdds& row : kSpawnOdds) {
    if (roll <= row.lastRoll) return row.species;
  }
  return kDuck;
}

void SpawnTarget(GameState& state, GameServices& services) {
  if (!state.trainingMode) state.roaming = true;
  state.message = text::kNone;
  state.impactVisible = false;
  state.impactX = 0;
  state.impactY = 0;
  // Both programs draw one number per spawn, so they see the same sequence of rolls.
  const float u = services.NextUniform();
  const int roll = 1 + static_cast<int>(std::floor(static_cast<double>(u) * 100.0));
  state.target = SpeciesForRoll(roll);
  if (state.trainingMode) state.target = kDeer;
}

void TrackMouse(GameState& state, int x, int y) {
  state.mouseX = x;
  state.mouseY = y;
  if (state.roaming) {
    state.aimX = x;
    state.aimY = y;
  }
}

void ToggleRoaming(GameState& state) { state.roaming = !state.roaming; }

void UpdateSway(GameState& state) {
  if (state.roaming) {
    // The sway points back to where the rifle came from since the last roaming tick.
    const int dx = state.prevAimX - state.aimX;
    const int dy = state.prevAimY - state.aimY;
    if (dx != 0) state.swayX = dx;
    if (dy != 0) state.swayY = dy;
    if (std::abs(state.swayX) + std::abs(state.swayY) < 3) {
      state.swayX *= 2;
      state.swayY *= 2;
    }
    if (std::abs(dy) > 2 && std::abs(dx) < 2) state.swayX = 0;
    if (std::abs(dx) > 2 && std::abs(dy) < 2) state.swayY = 0;
    state.swayX = std::clamp(state.swayX, -kRoamingSwayLimit, kRoamingSwayLimit);
    state.swayY = std::clamp(state.swayY, -kRoamingSwayLimit, kRoamingSwayLimit);
    state.prevAimX = state.aimX;
    state.prevAimY = state.aimY;
  } else {
    // Held: the mouse's offset from the centre steers the drift.
    state.swayX += FloorDiv(state.mouseX - kFrameCentreX, kDriftDivisor);
    state.swayY += FloorDiv(state.mouseY - kFrameCentreY, kDriftDivisor);
  }
  state.swayX = std::clamp(state.swayX, -kSwayLimit, kSwayLimit);
  state.swayY = std::clamp(state.swayY, -kSwayLimit, kSwayLimit);
}

void OnMouseDown(GameState& state, GameServices& services, int button) {
  state.titleVisible = false;
  if (button == kLeftButton && !state.roaming && state.ammo > 0) {
    const Point impact = ImpactBeforeBounds({state.aimX, state.aimY}, {state.swayX, state.swayY});
    state.impactX = std::clamp(impact.x, kImpactMinX, kImpactMaxX);
    state.impactY = std::clamp(impact.y, kImpactMinY, kImpactMaxY);
    state.impactVisible = true;
    state.resultCount = 0;
    state.shotPending = true;
    state.message = text::kNone;
    services.PlayShotSound();
  }
  if (button == kRightButton) ToggleRoaming(state);
}

namespace {

// A colour was sampled from the shot frame: white is a miss, anything else a hit.
// Ammunition, trophies and the spawn interval change only on the first pass after a
// shot, which the shot marks by clearing the message.
void ScoreSample(GameState& state, GameServices& services) {
  constexpr int kPassesShown = 10;
  ++state.resultCount;
  if (state.resultCount == kPassesShown) state.impactVisible = false;

  const bool firstPass = state.message == text::kNone;
  if (state.sampledColour == kWhite) {
    if (firstPass && !state.trainingMode) --state.ammo;
    state.message = text::kMiss;
  } else {
    if (firstPass) {
      // Only a shot before the first spawn can hit with no animal; it scores no trophy.
      if (state.target >= 1 && state.target <= kSpeciesCount &&
          state.trophies[state.target] < kMaxTrophies) {
        ++state.trophies[state.target];
      }
      if (!state.trainingMode) ++state.ammo;
      // The slow timer never runs below 0, which stops it.
      services.SetGibierInterval(std::max(0, services.GibierInterval() - kHitSpeedUpMs));
    }
    state.message = text::kHit;
  }
  state.sampledColour = NO_SAMPLE;
}

}  // namespace

void OnFastTick(GameState& state, GameServices& services) {
  // Looks at the ammunition before this tick's scoring: the last miss ends the game a tick later.
  if (state.ammo < 1) state.gameOver = true;
  if (state.impactVisible && state.sampledColour != NO_SAMPLE) ScoreSample(state, services);
  UpdateSway(state);
}

}  // namespace pelmora
