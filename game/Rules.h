#pragma once
// The rules: every operation that changes GameState after InitGameState.
// Each runs on the one thread, from the event pump, and runs to completion.

#include "game/GameState.h"
#include "game/Services.h"
#include "game/TimesAndSizes.h"

namespace pelmora {

// The sway limits: the roaming trail is cut to ±10, and both modes end within ±12.
inline constexpr int kRoamingSwayLimit = 10;
inline constexpr int kSwayLimit = 12;
// A shot lands within these bounds: the frame but its outermost pixels.
inline constexpr int kImpactMinX = 1, kImpactMaxX = kFrameWidth - 1;
inline constexpr int kImpactMinY = 1, kImpactMaxY = kFrameHeight - 1;

// The crosshair is drawn at the aim plus the sway plus this offset, pixels.
inline constexpr Point kCrosshairOffset = {87, -16};
// A shot lands at the crosshair's mark (this point of its picture, from the top-left corner)
// plus kSwayBeyondCrosshair times the sway: the farther the crosshair has strayed from the
// muzzle, the farther beyond it the shot goes. The point is then kept within the bounds above.
inline constexpr Point kCrosshairMark = {17, 13};
inline constexpr int kSwayBeyondCrosshair = 4;

// Where a shot fired with this aim and sway lands, before it is kept within the bounds.
constexpr Point ImpactBeforeBounds(Point aim, Point sway) {
  constexpr int kSwayToImpact = 1 + kSwayBeyondCrosshair;  // the crosshair's own sway, then the rest
  return {aim.x + kSwayToImpact * sway.x + kCrosshairOffset.x + kCrosshairMark.x,
          aim.y + kSwayToImpact * sway.y + kCrosshairOffset.y + kCrosshairMark.y};
}
// The aim at which a shot with this sway lands at `impact` (a point within the bounds).
constexpr Point AimFor(Point impact, Point sway) {
  const Point offset = ImpactBeforeBounds({0, 0}, sway);
  return {impact.x - offset.x, impact.y - offset.y};
}

// The mouse buttons, as the game window reports them to OnMouseDown.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;

// The species a roll from 1 to 100 gives, by the fixed odds.
int SpeciesForRoll(int roll);

// Tick of tmrGibier: clears the last shot's traces and brings a new animal.
// Draws exactly one number from services.NextUniform().
void SpawnTarget(GameState& state, GameServices& services);

// Mouse move to (x, y): always remembered; moves the aim only while roaming.
void TrackMouse(GameState& state, int x, int y);

// Right button: hold the rifle, or release it to follow the mouse.
void ToggleRoaming(GameState& state);

// Last step of every fast tick: the sway trails the rifle while roaming and drifts while held.
void UpdateSway(GameState& state);

// Mouse button press: hides the title; fires on the left button when held with a
// cartridge left; toggles roaming on the right button.
void OnMouseDown(GameState& state, GameServices& services, int button);

// Tick of tmrViseur: ends the game when no cartridge is left, scores a sampled shot,
// then updates the sway.
void OnFastTick(GameState& state, GameServices& services);

}  // namespace pelmora
