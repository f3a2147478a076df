#pragma once
// Where the layers of a frame stand, pixels of the frame (top-left corners). The
// frame composition draws with these, and so does the asset tool's contact sheet; the crosshair
// and the animals' places are the rules' own (game/Rules.h, game/GameState.h).

#include "game/GameState.h"
#include "game/TimesAndSizes.h"

namespace pelmora::layout {

// The cartridge row: cartridge i (1 = first) at (i * kCartridgeSpacing, kCartridgeRowY).
inline constexpr int kCartridgeSpacing = 10;
inline constexpr int kCartridgeRowY = 750;

// Texts, and the title picture.
inline constexpr Point kTextPlace = {kTextLeft, kTextTop};
inline constexpr Point kTitlePlace = {250, 250};

// Trophy board: picture j (1 = first) of species i at
// (kTrophySpacingX * j - kTrophyIndentX, TrophyRowY(i)).
inline constexpr int kTrophySpacingX = 40;
inline constexpr int kTrophyIndentX = 30;
inline constexpr int kTrophyRowHeight = 70;
inline constexpr PerSpecies<int> kTrophyRowOffset = {0, 0, 0, 0, 40, 20, 0, 20, 0, 0, 0};
constexpr int TrophyRowY(int species) { return kTrophyRowHeight * species + kTrophyRowOffset[species]; }

// The rifle: inside the ordinary area (x <= kOrdinaryMaxX and y <= kOrdinaryMaxY) it is drawn
// once, as `gun` at the aim; beyond it, the placements keep it from passing x = kRifleMostX
// and y = kRifleMostY.
inline constexpr int kOrdinaryMaxX = 781;  // x < 782
inline constexpr int kOrdinaryMaxY = 524;  // y < 525
inline constexpr int kRifleMostX = 870;
inline constexpr int kRifleMostY = 686;

}  // namespace pelmora::layout
