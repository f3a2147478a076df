#include "display/ComposeFrame.h"

#include <optional>

#include "display/FrameLayout.h"
#include "game/Rules.h"

namespace pelmora {
namespace {

using dd::DirectDrawSurface7;
using dd::HRESULT;

// Every sprite is drawn whole, its white pixels left out, waiting for the blitter.
constexpr std::uint32_t kSpriteBlit = dd::DDBLTFAST_SRCCOLORKEY | dd::DDBLTFAST_WAIT;

using namespace layout;

// The rifle. While the aim is inside the ordinary area the rifle is drawn once, as `gun` at
// the aim. Elsewhere every row of kRiflePlacements whose test holds is attempted on its own;
// attempts that reach past the right or bottom edge draw nothing.

// An inclusive range of aim coordinates.
struct Span {
  int min;
  int max;
  constexpr bool Holds(int v) const { return min <= v && v <= max; }
};
constexpr int kNoLimit = 1 << 30;

// Where an attempt stands: at the aim coordinate, or at a fixed one.
constexpr std::optional<int> kAtAim = std::nullopt;

struct RiflePlacement {
  Span x;
  Span y;
  SpriteId sprite;
  std::optional<int> atX;
  std::optional<int> atY;
};

constexpr RiflePlacement kRiflePlacements[] = {
    {{-kNoLimit, kRifleMostX}, {-kNoLimit, kOrdinaryMaxY}, SpriteId::kGunRight, kAtAim, kAtAim},          // x < 871, y < 525
    {{kRifleMostX + 1, kNoLimit}, {-kNoLimit, kOrdinaryMaxY}, SpriteId::kGunRight, kRifleMostX, kAtAim},  // x > 870, y < 525
    {{-kNoLimit, kOrdinaryMaxX}, {-kNoLimit, kRifleMostY - 1}, SpriteId::kGunLow, kAtAim, kAtAim},        // x < 782, y < 686
    {{-kNoLimit, kOrdinaryMaxX}, {kRifleMostY, kNoLimit}, SpriteId::kGunLow, kAtAim, kRifleMostY},        // x < 782, y > 685
    {{kOrdinaryMaxX + 1, kNoLimit}, {kOrdinaryMaxY + 1, kNoLimit}, SpriteId::kGunRightLow, kAtAim, kAtAim},      // x >= 782, y >= 525
    {{kOrdinaryMaxX + 1, kNoLimit}, {kRifleMostY, kNoLimit}, SpriteId::kGunRightLow, kAtAim, kRifleMostY},       // x >= 782, y > 685
    {{kRifleMostX + 1, kNoLimit}, {kOrdinaryMaxY + 1, kNoLimit}, SpriteId::kGunRightLow, kRifleMostX, kAtAim},   // x > 870, y >= 525
    {{kRifleMostX + 1, kNoLimit}, {kRifleMostY, kNoLimit}, SpriteId::kGunRightLow, kRifleMostX, kRifleMostY},    // x > 870, y > 685
};

// Collects the most recent failure of a frame's statements.
class FailureRecord {
 public:
  void Note(HRESULT result) {
    if (result != dd::DD_OK) last_ = result;
  }
  HRESULT Last() const { return last_; }

 private:
  HRESULT last_ = dd::DD_OK;
};

void DrawSprite(FailureRecord& failures, DirectDrawSurface7& backBuffer, DirectDrawSurface7& sprite,
                int x, int y) {
  failures.Note(backBuffer.BltFast(x, y, sprite, nullptr, kSpriteBlit));
}

void DrawRifle(FailureRecord& failures, DirectDrawSurface7& backBuffer, const SpriteSet& sprites,
               int x, int y) {
  if (x <= kOrdinaryMaxX && y <= kOrdinaryMaxY) {
    DrawSprite(failures, backBuffer, sprites[SpriteId::kGun], x, y);
    return;
  }
  for (const RiflePlacement& row : kRiflePlacements) {
    if (row.x.Holds(x) && row.y.Holds(y)) {
      DrawSprite(failures, backBuffer, sprites[row.sprite], row.atX.value_or(x), row.atY.value_or(y));
    }
  }
}

void DrawTrophyBoard(FailureRecord& failures, const GameState& state,
                     DirectDrawSurface7& backBuffer, const SpriteSet& sprites) {
  failures.Note(backBuffer.DrawText(kTextPlace.x, kTextPlace.y, text::kTrophies, false));
  for (int species = 1; species <= kSpeciesCount; ++species) {
    const int y = TrophyRowY(species);
    for (int j = 1; j <= state.trophies[species]; ++j) {
      DrawSprite(failures, backBuffer, sprites.Animal(species), kTrophySpacingX * j - kTrophyIndentX, y);
    }
  }
}

bool Covers(const DirectDrawSurface7& sprite, const DirectDrawSurface7& backBuffer) {
  return sprite.Width() == backBuffer.Width() && sprite.Height() == backBuffer.Height();
}

bool IsSpecies(int target) { return target >= 1 && target <= kSpeciesCount; }

}  // namespace

HRESULT ComposeFrame(const GameState& state, DirectDrawSurface7& backBuffer, const SpriteSet& sprites,
                     const dd::Font& font) {
  FailureRecord failures;
  const bool notShot = !state.shotPending;
  const bool playing = !state.gameOver;

  // 1. The white fill, which is all a shot frame shows but for the animal and the cartridges.
  // 2. The landscape. Over the fill, a landscape that covers the whole frame lets the fill
  //    show only where it is white itself: copying it whole, its white included, is that same
  //    frame in one pass.
  DirectDrawSurface7& background = sprites[SpriteId::kBackground];
  const bool landscape = notShot && playing;
  if (landscape && Covers(background, backBuffer)) {
    failures.Note(backBuffer.BltFast(0, 0, background, nullptr, dd::DDBLTFAST_WAIT));
  } else {
    failures.Note(backBuffer.BltColorFill(nullptr, kWhite));
    if (landscape) DrawSprite(failures, backBuffer, background, 0, 0);
  }
  // 3. The animal, hidden after a hit until the next shot or spawn clears the message.
  if (playing && state.message != text::kHit && IsSpecies(state.target)) {
    DrawSprite(failures, backBuffer, sprites.Animal(state.target), state.targetX[state.target],
               state.targetY[state.target]);
  }
  // 4. The impact mark.
  if (notShot && state.impactVisible && playing) {
    DrawSprite(failures, backBuffer, sprites[SpriteId::kImpact], state.impactX, state.impactY);
  }
  // 5. The crosshair.
  if (notShot && playing) {
    DrawSprite(failures, backBuffer, sprites[SpriteId::kCrosshair],
               state.aimX + state.swayX + kCrosshairOffset.x, state.aimY + state.swayY + kCrosshairOffset.y);
  }
  // 6. The rifle.
  if (notShot && playing) DrawRifle(failures, backBuffer, sprites, state.aimX, state.aimY);
  // 7. The cartridge row.
  for (int i = 1; i <= state.ammo; ++i) {
    DrawSprite(failures, backBuffer, sprites[SpriteId::kCartridge], kCartridgeSpacing * i, kCartridgeRowY);
  }
  // 8. The text style: the window's font, red, on a transparent background.
  backBuffer.SetFontTransparency(true);
  backBuffer.SetForeColor(kRed);
  backBuffer.SetFont(font);
  // 9. The result of the last shot.
  if (state.impactVisible && playing && !state.message.empty()) {
    failures.Note(backBuffer.DrawText(kTextPlace.x, kTextPlace.y, state.message, false));
  }
  // 10. The trophy board.
  if (state.gameOver) DrawTrophyBoard(failures, state, backBuffer, sprites);
  // 11. The title.
  if (state.titleVisible) DrawSprite(failures, backBuffer, sprites[SpriteId::kTitle], kTitlePlace.x, kTitlePlace.y);

  return failures.Last();
}

}  // namespace pelmora
