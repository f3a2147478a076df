#pragma once
// Finding the file of the window's font. Each system has its own way (fontconfig on Linux);
// the build picks the one file that implements this for the system it targets.

#include <string>

namespace pelmora {

// Sets `file` to the font file that best matches the window's font, "Times New Roman" bold,
// or the nearest bold serif this system offers. False, with `error` saying why, if none.
bool FindWindowFontFile(std::string& file, std::string& error);

}  // namespace pelmora
