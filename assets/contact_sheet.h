#pragma once
// The contact sheet: every picture as the game shows it at 16 bits, on one PNG, for review.

#include <filesystem>

#include "image.h"

namespace pelmora::assets {

// Writes the sheet: the landscape with every animal at its place; an ordinary frame; the rifle
// in its four placements; a full trophy board; and below them all nineteen pictures on a grey
// ground, each with its name and size. Throws std::runtime_error when it cannot be written.
void WriteContactSheet(const std::filesystem::path& path, const Pictures& pictures);

}  // namespace pelmora::assets
