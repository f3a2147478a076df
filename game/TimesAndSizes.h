#pragma once
// The game's own times and sizes: the two timers' periods and the frame the game draws on.
// Everything else takes them from here: the platform, the display, the tools, the tests'
// helpers, and through the build (cmake/TimesAndSizes.cmake) the page and the browser tests.
// The build reads the frame's size and the text's box from their `kName = value;` lines: keep
// those plain numbers.

namespace pelmora {

// tmrGibier, a new animal: its period at load, and how much shorter each hit makes it.
inline constexpr int kGibierIntervalMs = 10000;
inline constexpr int kHitSpeedUpMs = 100;
// tmrViseur, the fast tick: scoring and the sway.
inline constexpr int kViseurIntervalMs = 300;

// The frame, pixels: the one screen the game is drawn for, whatever the real screen.
inline constexpr int kFrameWidth = 1024;
inline constexpr int kFrameHeight = 768;
// Its centre, which splits the held drift into its directions.
inline constexpr int kFrameCentreX = kFrameWidth / 2;
inline constexpr int kFrameCentreY = kFrameHeight / 2;

// The box the texts ("Raté", "Touché", "Trophées:") are drawn in: their top-left corner at
// (kTextLeft, kTextTop), and room for the longest in kTextWidth x kTextHeight.
inline constexpr int kTextLeft = 10;
inline constexpr int kTextTop = 0;
inline constexpr int kTextWidth = 260;
inline constexpr int kTextHeight = 60;

}  // namespace pelmora
