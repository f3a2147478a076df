#pragma once
// The game's texts as pixels. The build renders each text a frame can show once, from the
// window's font (Liberation Serif Bold, Times New Roman's metric twin, 36 points at 96 dpi,
// without smoothing), and compiles its pixels into the programs (assets/make_text.cpp writes
// TextPixels.cpp): drawing text needs no font engine, no font lookup and no font file.

#include <cstdint>
#include <span>
#include <string_view>

namespace pelmora {

// `length` letter pixels in a row, from (x, y) of the text's box rightwards.
struct TextRun {
  std::uint16_t x;
  std::uint16_t y;
  std::uint16_t length;
};

// One text: its box (drawn with its top-left corner where the text is placed) and the runs
// of letter pixels in it, row by row, left to right; every other pixel of the box is background.
struct TextPixels {
  std::string_view utf8;
  int width;
  int height;
  std::span<const TextRun> runs;
};

// Every text the build rendered: "Raté", "Touché" and "Trophées:".
std::span<const TextPixels> RenderedTexts();

}  // namespace pelmora
