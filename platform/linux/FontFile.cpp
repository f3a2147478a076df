// The window's font on Linux: whatever fontconfig ranks first.
#include "platform/FontFile.h"

#include <fontconfig/fontconfig.h>

#include <string_view>

#include "platform/GameWindow.h"

namespace pelmora {
namespace {

// The file of the best font fontconfig offers for `pattern`; "" if it offers none.
// fontconfig's own rules rank a named family's metric twins first (Times New Roman ->
// Liberation Serif), then the other fonts of its generic family (serif), keeping the weight:
// so the match is the nearest bold serif whenever one is installed.
std::string MatchFontFile(std::string_view pattern) {
  const std::string name(pattern);
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
  if (wanted == nullptr) return {};
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, wanted, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
    file = reinterpret_cast<const char*>(path);
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(wanted);
  return file;
}

}  // namespace

bool FindWindowFontFile(std::string& file, std::string& error) {
  file = MatchFontFile(kFontPattern);
  if (file.empty()) file = MatchFontFile(kFallbackFontPattern);
  if (file.empty()) {
    error = "no font: fontconfig offers nothing for \"" + std::string(kFontPattern) + "\" or \"" +
            std::string(kFallbackFontPattern) + "\"";
    return false;
  }
  return true;
}

}  // namespace pelmora
