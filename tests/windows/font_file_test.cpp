// The window's font file on Windows: "Times New Roman" bold where Windows has it, else the
// Liberation Serif Bold beside the program (the build puts it there, as the package does).
// Under Wine, which has no Times New Roman, it must be the one beside the program.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "platform/FontFile.h"

namespace pelmora::test {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

TEST(WindowFontFile, IsWindowsTimesNewRomanBoldOrTheFontBesideTheProgram) {
  std::string file, error;
  ASSERT_TRUE(FindWindowFontFile(file, error)) << error;
  const fs::path found = fs::u8path(file);
  ASSERT_TRUE(fs::is_regular_file(found)) << file;
  if (Lower(found.filename().string()) != "timesbd.ttf") {
    char* base = SDL_GetBasePath();
    ASSERT_NE(base, nullptr);
    const fs::path beside = fs::u8path(base) / "LiberationSerif-Bold.ttf";
    SDL_free(base);
    EXPECT_TRUE(fs::equivalent(found, beside)) << file;
  }
  // And it is a bold serif face the font renderer opens.
  ASSERT_EQ(TTF_Init(), 0);
  TTF_Font* font = TTF_OpenFont(file.c_str(), 20);
  ASSERT_NE(font, nullptr) << TTF_GetError();
  EXPECT_NE(TTF_GetFontStyle(font) & TTF_STYLE_BOLD, 0);
  const std::string family = TTF_FontFaceFamilyName(font);
  EXPECT_TRUE(family == "Times New Roman" || family == "Liberation Serif") << family;
  TTF_CloseFont(font);
  TTF_Quit();
}

}  // namespace
}  // namespace pelmora::test
