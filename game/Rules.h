#pragma once
// The rules: every operation that changes GameState after InitGameState.
// Each runs on the one thread, from the event pump, and runs to completion.

#include "game/GameState.h"
#include "game/Services.h"

namespace pelmora {

// How much sooner the next animal comes after every hit.
inline constexpr int kHitSpeedUpMs = 100;
// The sway limits: the roaming trail is cut to ±10, and both modes end within ±12.
inline constexpr int kRoamingSwayLimit = 10;
inline constexpr int kSwayLimit = 12;
// A shot lands within these bounds.
inline constexpr int kImpactMinX = 1, kImpactMaxX = 1023;
inline constexpr int kImpactMinY = 1, kImpactMaxY = 767;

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
