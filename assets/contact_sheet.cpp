#include "contact_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "display/FrameLayout.h"
#include "game/Rules.h"

namespace pelmora::assets {
namespace {

using namespace layout;

// The landscape's place on the sheet's list of pictures: a quarter of its size.
constexpr int kLandscapeShrink = 4;
// Trophies of each species on the sheet's board.
constexpr int kTrophiesShown = 6;

std::uint32_t As565(std::uint32_t rgb) {
  const std::uint32_t r = (rgb >> 19) & 0x1F, g = (rgb >> 10) & 0x3F, b = (rgb >> 3) & 0x1F;
  return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

// Draws the picture with white left out, as the game's colour-keyed blit does.
void Blit(cairo_surface_t* sheet, const Image& image, int left, int top) {
  unsigned char* data = cairo_image_surface_get_data(sheet);
  const int stride = cairo_image_surface_get_stride(sheet);
  const int sheetWidth = cairo_image_surface_get_width(sheet), sheetHeight = cairo_image_surface_get_height(sheet);
  for (int y = 0; y < image.height; ++y) {
    if (top + y < 0 || top + y >= sheetHeight) continue;
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(top + y) * stride);
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t c = As565(image.At(x, y));
      if (c != kTransparent && left + x >= 0 && left + x < sheetWidth) row[left + x] = 0xFF000000u | c;
    }
  }
}

// A frame of the game on the sheet, its top-left corner at `origin`.
struct Frame {
  cairo_surface_t* sheet;
  Point origin;
  void Draw(const Image& image, Point at) const { Blit(sheet, image, origin.x + at.x, origin.y + at.y); }
};

}  // namespace

void WriteContactSheet(const std::filesystem::path& path, const Pictures& pictures) {
  constexpr int kMargin = 16, kLabel = 18;
  constexpr int kSheetWidth = kFrameWidth + 2 * kMargin;
  const auto of = [&](std::string_view file) -> const Image& { return pictures.find(file)->second; };
  const Image& landscape = of(FileOf(SpriteId::kBackground));
  const Image& crosshair = of(FileOf(SpriteId::kCrosshair));

  // Lay the pictures out in rows, the landscape shrunk (the scenes above show it whole).
  struct Slot {
    std::string_view name;
    int x, y;
  };
  const auto shownSize = [&](std::string_view name, const Image& image) {
    return name == FileOf(SpriteId::kBackground) ? Point{image.width / kLandscapeShrink, image.height / kLandscapeShrink}
                                                 : Point{image.width, image.height};
  };
  std::vector<Slot> slots;
  constexpr int kSceneTop = kMargin, kFrameTop = kSceneTop + kFrameHeight + kMargin,
                kRiflesTop = kFrameTop + kFrameHeight + kMargin, kBoardTop = kRiflesTop + kFrameHeight + kMargin;
  int x = kMargin, y = kBoardTop + kFrameHeight + kMargin, rowHeight = 0;
  for (std::string_view name : kSpriteFiles) {
    const Point size = shownSize(name, of(name));
    if (x + size.x > kSheetWidth - kMargin) {
      x = kMargin;
      y += rowHeight + kLabel + kMargin;
      rowHeight = 0;
    }
    slots.push_back({name, x, y});
    x += std::max(size.x, 110) + kMargin;
    rowHeight = std::max(rowHeight, size.y);
  }
  const int sheetHeight = y + rowHeight + kLabel + kMargin;

  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSheetWidth, sheetHeight);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
  cairo_paint(cr);
  cairo_surface_flush(sheet);

  // Every animal at its place.
  const Frame scene{sheet, {kMargin, kSceneTop}};
  scene.Draw(landscape, {0, 0});
  for (int species = 1; species <= kSpeciesCount; ++species) scene.Draw(of(AnimalFile(species)), kAnimalPlaces[species]);

  // An ordinary frame: the deer, an impact, the crosshair over the held rifle, six cartridges.
  constexpr Point kAim{430, 300}, kImpact{600, 470};
  const Frame ordinary{sheet, {kMargin, kFrameTop}};
  ordinary.Draw(landscape, {0, 0});
  ordinary.Draw(of(AnimalFile(kDeer)), kAnimalPlaces[kDeer]);
  ordinary.Draw(of(FileOf(SpriteId::kImpact)), kImpact);
  ordinary.Draw(crosshair, {kAim.x + kCrosshairOffset.x, kAim.y + kCrosshairOffset.y});
  ordinary.Draw(of(FileOf(SpriteId::kGun)), kAim);
  for (int i = 1; i <= kStartAmmo; ++i) {
    ordinary.Draw(of(FileOf(SpriteId::kCartridge)), {kCartridgeSpacing * i, kCartridgeRowY});
  }

  // The rifle where each band of the screen puts it: ordinary, at the right edge, at the
  // bottom edge and in the bottom-right corner (the placements clamped to the edges).
  struct Placement {
    SpriteId rifle;
    Point at;
  };
  constexpr Placement kPlacements[] = {{SpriteId::kGun, {300, 180}},
                                       {SpriteId::kGunRight, {kRifleMostX, 120}},
                                       {SpriteId::kGunLow, {420, kRifleMostY}},
                                       {SpriteId::kGunRightLow, {kRifleMostX, kRifleMostY}}};
  const Frame rifles{sheet, {kMargin, kRiflesTop}};
  rifles.Draw(landscape, {0, 0});
  for (const Placement& placement : kPlacements) {
    rifles.Draw(of(FileOf(placement.rifle)), placement.at);
    rifles.Draw(crosshair, {placement.at.x + kCrosshairOffset.x, placement.at.y + kCrosshairOffset.y});
  }

  // The trophy board on its white ground, six of every species, in the game's rows.
  cairo_surface_mark_dirty(sheet);
  cairo_rectangle(cr, kMargin, kBoardTop, kFrameWidth, kFrameHeight);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_surface_flush(sheet);
  const Frame board{sheet, {kMargin, kBoardTop}};
  for (int species = 1; species <= kSpeciesCount; ++species) {
    const Image& animal = of(AnimalFile(species));
    if (TrophyRowY(species) + animal.height > kFrameHeight) continue;  // the game leaves out what does not fit
    for (int j = 1; j <= kTrophiesShown; ++j) board.Draw(animal, {kTrophySpacingX * j - kTrophyIndentX, TrophyRowY(species)});
  }

  for (const Slot& slot : slots) {
    const Image& image = of(slot.name);
    const Point size = shownSize(slot.name, image);
    if (size.x == image.width) {
      Blit(sheet, image, slot.x, slot.y);
      continue;
    }
    Image small{size.x, size.y, {}};
    for (int sy = 0; sy < size.y; ++sy)
      for (int sx = 0; sx < size.x; ++sx) small.rgb.push_back(image.At(sx * kLandscapeShrink, sy * kLandscapeShrink));
    Blit(sheet, small, slot.x, slot.y);
  }
  cairo_surface_mark_dirty(sheet);

  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 12);
  cairo_set_source_rgb(cr, 1, 1, 1);
  for (const Slot& slot : slots) {
    const Image& image = of(slot.name);
    std::string label(slot.name.substr(0, slot.name.rfind('.')));
    label += " " + std::to_string(image.width) + "x" + std::to_string(image.height);
    cairo_move_to(cr, slot.x, slot.y + shownSize(slot.name, image).y + 13);
    cairo_show_text(cr, label.c_str());
  }
  cairo_destroy(cr);
  const cairo_status_t status = cairo_surface_write_to_png(sheet, path.c_str());
  cairo_surface_destroy(sheet);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(path.string() + ": " + cairo_status_to_string(status));
}

}  // namespace pelmora::assets
