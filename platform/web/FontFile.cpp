// The window's font in the browser: the page has no fonts of its own to offer a program, so the
// site's data package brings Liberation Serif Bold (Times New Roman's metric twin) with it.
#include "platform/FontFile.h"

#include <unistd.h>

namespace pelmora {
namespace {

// Where the data package puts the font in the program's file system.
constexpr char kBundledFontFile[] = "/fonts/LiberationSerif-Bold.ttf";

}  // namespace

bool FindWindowFontFile(std::string& file, std::string& error) {
  if (::access(kBundledFontFile, R_OK) != 0) {
    error = std::string("no font: \"") + kBundledFontFile + "\" is not in the site's data";
    return false;
  }
  file = kBundledFontFile;
  return true;
}

}  // namespace pelmora
