// Renders the game's texts ("Raté", "Touché", "Trophées:", game/GameState.h) once, at build
// time, from the window's font, and writes their pixels as C++ source (platform/TextPixels.h):
// the programs then draw text with no font engine, no font lookup and no font file.
//
// The font: the given file (Liberation Serif Bold, Times New Roman's metric twin), 36 points
// at 96 dots per inch, hinted, without smoothing: each pixel is wholly letter or wholly not.
// A text's box is as tall as the font's ascent plus its descent and as wide as its letters
// reach; the letters stand on a baseline one ascent below the top. The pen moves by each
// glyph's hinted advance plus the font's kerning of the pair, in 64ths of a pixel, and each
// glyph stands at the whole pixel at or before the pen.
// Overlapping letters add up.
//
// The output depends only on the font file: running it twice gives the same bytes.
//
// Usage: make_text <font file> <output .cpp>
// Exit status 0 on success; on any failure one line on stderr and status 1.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameState.h"

namespace {

constexpr int kPoints = 36;
constexpr int kDotsPerInch = 96;
// The texts a frame can show, in the order TextPixels.cpp lists them.
constexpr std::string_view kTexts[] = {pelmora::text::kMiss, pelmora::text::kHit, pelmora::text::kTrophies};

// FreeType's 26.6 fixed point: 64 units a pixel.
constexpr long kOne = 64;
long Floor(long units) { return units >= 0 ? units / kOne : -((-units + kOne - 1) / kOne); }
long Ceil(long units) { return -Floor(-units); }

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "make_text: %s\n", what.c_str());
  std::exit(1);
}

// The code points of UTF-8 text; fails on anything else.
std::vector<char32_t> CodePoints(std::string_view utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > utf8.size()) Fail("not UTF-8: " + std::string(utf8));
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) Fail("not UTF-8: " + std::string(utf8));
      code = (code << 6) | (next & 0x3F);
    }
    out.push_back(code);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// One glyph as the text uses it: where its pixels go relative to the pen on the baseline.
struct Glyph {
  FT_UInt index = 0;
  long advance = 0;                 // 26.6
  int boxLeft = 0, boxRight = 0, boxTop = 0, boxBottom = 0;  // the pixels it may cover, y up
  int left = 0, top = 0, width = 0, rows = 0;  // the rendered bitmap, y up from the baseline
  std::vector<std::uint8_t> bits;               // rows x width, 1 = letter
};

class Font {
 public:
  explicit Font(const char* file) {
    if (FT_Init_FreeType(&library_) != 0) Fail("cannot start FreeType");
    if (FT_New_Face(library_, file, 0, &face_) != 0) Fail(std::string("cannot open the font ") + file);
    if (!FT_IS_SCALABLE(face_)) Fail(std::string("not a scalable font: ") + file);
    if (FT_Set_Char_Size(face_, 0, kPoints * kOne, kDotsPerInch, kDotsPerInch) != 0) {
      Fail(std::string("cannot size the font ") + file);
    }
    const FT_Fixed scale = face_->size->metrics.y_scale;
    ascent_ = static_cast<int>(Ceil(FT_MulFix(face_->ascender, scale)));
    height_ = static_cast<int>(Ceil(FT_MulFix(face_->ascender - face_->descender, scale)));
    name_ = std::string(face_->family_name != nullptr ? face_->family_name : "?") + " " +
            (face_->style_name != nullptr ? face_->style_name : "?");
  }
  ~Font() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  int ascent() const { return ascent_; }
  int height() const { return height_; }
  bool kerns() const { return FT_HAS_KERNING(face_); }
  FT_Face face() const { return face_; }

  Glyph Load(char32_t code) const {
    Glyph glyph;
    glyph.index = FT_Get_Char_Index(face_, code);
    if (glyph.index == 0) Fail("the font " + name_ + " has no glyph for U+" + Hex(code));
    if (FT_Load_Glyph(face_, glyph.index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) {
      Fail("cannot load the glyph for U+" + Hex(code));
    }
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Glyph_Metrics& metrics = slot->metrics;
    glyph.advance = metrics.horiAdvance;
    // The box FreeType presets for the glyph at load, else the one its metrics give.
    if (slot->bitmap_left != 0 || slot->bitmap_top != 0 || slot->bitmap.width != 0 || slot->bitmap.rows != 0) {
      glyph.boxLeft = slot->bitmap_left;
      glyph.boxRight = slot->bitmap_left + static_cast<int>(slot->bitmap.width);
      glyph.boxTop = slot->bitmap_top;
      glyph.boxBottom = slot->bitmap_top - static_cast<int>(slot->bitmap.rows);
    } else {
      glyph.boxLeft = static_cast<int>(Floor(metrics.horiBearingX));
      glyph.boxRight = static_cast<int>(Ceil(metrics.horiBearingX + metrics.width));
      glyph.boxTop = static_cast<int>(Floor(metrics.horiBearingY));
      glyph.boxBottom = glyph.boxTop - static_cast<int>(Ceil(metrics.height));
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) Fail("cannot render the glyph for U+" + Hex(code));
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) Fail("FreeType gave no 1-bit glyph");
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = glyph.width > 0 ? static_cast<int>(bitmap.rows) : 0;
    glyph.bits.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows));
    for (int y = 0; y < glyph.rows; ++y) {
      const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
      for (int x = 0; x < glyph.width; ++x) {
        glyph.bits[static_cast<std::size_t>(y * glyph.width + x)] = (row[x / 8] >> (7 - x % 8)) & 1;
      }
    }
    return glyph;
  }

 private:
  static std::string Hex(char32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(code));
    return text;
  }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  int ascent_ = 0, height_ = 0;
  std::string name_;
};

// A text laid out and rendered: width x height pixels, 1 = letter.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bits;
};

Picture Render(const Font& font, std::string_view utf8) {
  std::vector<Glyph> glyphs;
  for (char32_t code : CodePoints(utf8)) glyphs.push_back(font.Load(code));

  // Where each glyph stands, whole pixels, and the box the glyphs need (y down from the top
  // of a box as tall as the font).
  std::vector<int> pens;
  long pen = 0;  // 26.6
  int minX = 0, maxX = 0, minY = 0, maxY = font.height();
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& glyph = glyphs[i];
    if (i > 0 && font.kerns()) {
      FT_Vector kerning{};
      FT_Get_Kerning(font.face(), glyphs[i - 1].index, glyph.index, FT_KERNING_UNFITTED, &kerning);
      pen += kerning.x;
    }
    const int x = static_cast<int>(Floor(pen));
    pens.push_back(x);
    minX = std::min(minX, x + glyph.boxLeft);
    maxX = std::max(maxX, x + glyph.boxRight);
    minY = std::min(minY, font.ascent() - glyph.boxTop);
    maxY = std::max(maxY, font.ascent() - glyph.boxBottom);
    pen += glyph.advance;
  }
  maxX = std::max(maxX, static_cast<int>(Floor(pen)));

  Picture picture;
  picture.width = maxX - minX;
  picture.height = maxY - minY;
  picture.bits.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 0);
  const int originX = -minX, originY = font.ascent() - minY;  // the first pen on the baseline
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& glyph = glyphs[i];
    const int left = originX + pens[i] + glyph.left, top = originY - glyph.top;
    for (int y = 0; y < glyph.rows; ++y) {
      for (int x = 0; x < glyph.width; ++x) {
        const int px = left + x, py = top + y;
        if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
        picture.bits[static_cast<std::size_t>(py * picture.width + px)] |=
            glyph.bits[static_cast<std::size_t>(y * glyph.width + x)];
      }
    }
  }
  return picture;
}

// The text as a C++ string literal: printable ASCII as it is, every other byte escaped.
std::string Literal(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' && c != '?') {
      out += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
      out += escaped;
    }
  }
  return out + "\"";
}

std::string Source(const Font& font, const char* fontFile) {
  std::string file = fontFile;
  file = file.substr(file.find_last_of('/') + 1);
  std::ostringstream out;
  out << "// Written by assets/make_text from " << file << " (" << font.name() << "), " << kPoints << " points at "
      << kDotsPerInch << " dpi, unsmoothed. Do not edit.\n"
      << "#include \"platform/TextPixels.h\"\n\n"
      << "namespace pelmora {\nnamespace {\n\n";
  for (std::size_t t = 0; t < std::size(kTexts); ++t) {
    const Picture picture = Render(font, kTexts[t]);
    out << "// " << kTexts[t] << "\n";
    out << "constexpr TextRun kRuns" << t << "[] = {";
    int count = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width;) {
        if (picture.bits[static_cast<std::size_t>(y * picture.width + x)] == 0) {
          ++x;
          continue;
        }
        const int start = x;
        while (x < picture.width && picture.bits[static_cast<std::size_t>(y * picture.width + x)] != 0) ++x;
        out << (count++ % 8 == 0 ? "\n   " : "") << " {" << start << ", " << y << ", " << x - start << "},";
      }
    }
    if (count == 0) Fail("the text " + std::string(kTexts[t]) + " has no pixels");
    out << "\n};\n";
    out << "constexpr int kWidth" << t << " = " << picture.width << ", kHeight" << t << " = " << picture.height
        << ";\n\n";
  }
  out << "constexpr TextPixels kTexts[] = {\n";
  for (std::size_t t = 0; t < std::size(kTexts); ++t) {
    out << "    {" << Literal(kTexts[t]) << ", kWidth" << t << ", kHeight" << t << ", kRuns" << t << "},\n";
  }
  out << "};\n\n}  // namespace\n\n"
      << "std::span<const TextPixels> RenderedTexts() { return kTexts; }\n\n"
      << "}  // namespace pelmora\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) Fail("usage: make_text <font file> <output .cpp>");
  const Font font(argv[1]);
  const std::string source = Source(font, argv[1]);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << source;
  out.close();
  if (!out) Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
