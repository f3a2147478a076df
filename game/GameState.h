#pragma once
// The one record of the game: every field the rules, the frame loop and the frame
// composition share. One instance lives for the whole run; the operations in Rules.h
// take it by reference. Species are numbered 1 to 10 everywhere; element 0 of the
// per-species arrays exists only so that the species number is the index, and is never used.

#include <array>
#include <cstdint>
#include <string_view>

namespace pelmora {

// A colour as read back from the screen: red in the lowest byte, then green, then blue.
using Colour = std::uint32_t;
inline constexpr Colour kWhite = 0xFFFFFF;
inline constexpr Colour kRed = 0x0000FF;

// sampledColour holds this while no colour waits to be scored.
inline constexpr Colour NO_SAMPLE = 424785;  // 0x067B51

inline constexpr int kSpeciesCount = 10;
inline constexpr int kStartAmmo = 6;

// The game's own words, UTF-8.
namespace text {
inline constexpr std::string_view kNone = "";
inline constexpr std::string_view kMiss = "Raté";
inline constexpr std::string_view kHit = "Touché";
inline constexpr std::string_view kTrophies = "Trophées:";
}  // namespace text

enum Species : int {
  kEagle = 1,
  kBeaver,
  kDeer,
  kSquirrel,
  kRabbit,
  kWolf,
  kMarmot,
  kPartridge,
  kFox,
  kDuck,
};

struct Point {
  int x;
  int y;
};

// Top-left corner at which each species' animal stands, indexed by species.
inline constexpr std::array<Point, kSpeciesCount + 1> kAnimalPlaces = {{
    {0, 0},      // unused
    {478, 43},   // eagle
    {265, 547},  // beaver
    {583, 436},  // deer
    {547, 218},  // squirrel
    {140, 492},  // rabbit
    {371, 481},  // wolf
    {673, 573},  // marmot
    {926, 522},  // partridge
    {94, 492},   // fox
    {340, 633},  // duck
}};

template <typename T>
using PerSpecies = std::array<T, kSpeciesCount + 1>;

struct GameState {
  // Shared by the whole program.
  bool running = false;        // the frame loop goes on while true
  bool roaming = false;        // true: the rifle follows the mouse; false: held, the mouse steers the sway
  bool shotPending = false;    // a shot was fired and its shot frame has not been sampled yet
  bool impactVisible = false;  // the impact mark and the result message are shown
  bool titleVisible = false;   // the title picture is shown
  bool gameOver = false;       // no cartridge was left at a fast tick; the trophy board is shown
  std::string_view message = text::kNone;  // "", "Raté" or "Touché"; always one of the text:: literals
  int ammo = 0;                // cartridges left
  int aimX = 0, aimY = 0;      // aim point, pixels
  int swayX = 0, swayY = 0;    // crosshair sway relative to the aim, pixels
  int impactX = 0, impactY = 0;  // where the last shot lands, pixels
  int target = 0;              // species of the current animal; 0 = none yet
  Colour sampledColour = NO_SAMPLE;
  PerSpecies<int> targetX{};
  PerSpecies<int> targetY{};
  PerSpecies<std::int16_t> trophies{};

  // Belonging to the game window.
  int mouseX = 0, mouseY = 0;      // last mouse position seen, in either mode
  int prevAimX = 0, prevAimY = 0;  // aim at the last fast tick taken while roaming
  std::int16_t resultCount = 0;    // scoring passes since the last shot
  bool trainingMode = false;       // the program is the training program

  // Field by field: two equal states make the same frame.
  bool operator==(const GameState&) const = default;
};

// Start values of one game; runs once, from the game window's load event.
// trainingMode is the build's value: true only in the training program.
void InitGameState(GameState& state, bool trainingMode);

}  // namespace pelmora
