/*
 * Drives the game by hand for tests: each input method pushes a synthetic SDL event that the next
 * Iterate's event pump delivers, and the tick helpers first move the ManualClock forward so that
 * the due timers reach the game. The reading methods compare the presented window with pictures
 * from the data folder, cached in pictures_ by file name. FireAt works out its aim from the sway
 * in state() before any iteration, so its events must all be queued before it first iterates.
 */
#include "game_driver.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace pelmora::test {

// Members are built in declaration order, not this list's order: folder_ comes before game_, so
// the data folder is already current when Game is built, and clock_ exists before game_ is given
// it.
GameDriver::GameDriver(bool trainingMode, const std::filesystem::path& dataFolder)
    : folder_(dataFolder), game_(trainingMode, clock_), dataFolder_(dataFolder) {}

bool GameDriver::Iterate() {
  // The watch is optional; After is given the loop's own result.
  if (watch_ != nullptr) watch_->Before();
  const bool goesOn = game_.RunIteration();
  if (watch_ != nullptr) watch_->After(goesOn);
  return goesOn;
}

void GameDriver::NextFastTick() {
  // Moves to the next multiple of the period strictly after now. With a period of 10 ms, 25 goes
  // to 30 and 30 goes to 40, so a clock already on a tick still advances.
  clock_.Set((clock_.NowMs() / kFastTickMs + 1) * kFastTickMs);
  Iterate();
  Iterate();
}

// Does nothing when the clock is already at or past `ms`.
void GameDriver::RunUntil(std::uint64_t ms) {
  while (clock_.NowMs() < ms) NextFastTick();
}

std::uint32_t GameDriver::WindowId() {
  SDL_Window* window = game_.window().sdlWindow();
  // Before Start there may be no window; the events then carry window id 0.
  return window != nullptr ? SDL_GetWindowID(window) : 0;
}

void GameDriver::MoveMouse(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = WindowId();
  event.motion.x = x;
  event.motion.y = y;
  // ASSERT in a void method fails the test and returns from this method only; SDL_PushEvent
  // returns 1 only when the event was queued.
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void GameDriver::PressButton(int button) {
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.windowID = WindowId();
  event.button.button = button == kLeftButton ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
  event.button.state = SDL_PRESSED;
  event.button.clicks = 1;
  // The press carries the mouse position state() holds now, which does not include a MoveMouse
  // still waiting in the queue.
  event.button.x = state().mouseX;
  event.button.y = state().mouseY;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void GameDriver::PressKey(int sdlKeyCode) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = WindowId();
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = sdlKeyCode;
  // The scancode is derived from the key, so handlers reading either field see the same key.
  event.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKeyCode);
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void GameDriver::RequestQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void GameDriver::FireAt(Point impact) {
  // No tick comes between here and the press: the clock stands still, so the sway holds.
  const Point aim = AimFor(impact, {state().swayX, state().swayY});
  // An aim outside the frame cannot be reached with the mouse, so that impact cannot be hit under
  // this sway.
  ASSERT_TRUE(aim.x >= 0 && aim.x < kFrameWidth && aim.y >= 0 && aim.y < kFrameHeight)
      << "no aim puts the shot at (" << impact.x << ", " << impact.y << ") with this sway";
  // The right button toggles the hold: release if held, move, hold again, then fire, all handled
  // by the same pump.
  if (!state().roaming) PressButton(kRightButton);
  MoveMouse(aim.x, aim.y);
  PressButton(kRightButton);
  PressButton(kLeftButton);
  ASSERT_TRUE(Iterate());
  ASSERT_TRUE(state().shotPending) << "the shot was not fired";
  ASSERT_EQ(state().impactX, impact.x);
  ASSERT_EQ(state().impactY, impact.y);
  ASSERT_TRUE(Iterate());  // presents the shot frame and samples it
  ASSERT_FALSE(state().shotPending) << "the shot frame was not sampled";
}

void GameDriver::ShootAt(Point impact) {
  FireAt(impact);
  NextFastTick();
}

void GameDriver::ParkRifle() {
  if (!state().roaming) PressButton(kRightButton);
  MoveMouse(0, 0);
  Iterate();  // the pump moves the rifle
  Iterate();  // and this frame shows it there
}

const Picture& GameDriver::Sprite(std::string_view file) {
  for (const auto& [name, picture] : pictures_) {
    if (name == file) return *picture;
  }
  // Each Picture sits behind a unique_ptr, so references already returned stay valid when the
  // vector grows.
  pictures_.emplace_back(std::string(file), std::make_unique<Picture>(dataFolder_ / std::string(file)));
  return *pictures_.back().second;
}

bool GameDriver::Shows(const Picture& picture, int x, int y) {
  for (int j = 0; j < picture.height(); ++j) {
    for (int i = 0; i < picture.width(); ++i) {
      // Transparent pixels are ignored; the first opaque mismatch ends the check.
      if (picture.Opaque(i, j) && Seen(x + i, y + j) != picture.At(i, j)) return false;
    }
  }
  return true;
}

int GameDriver::AnimalPixelsShown(int species) {
  // Species are numbered from 1 for the sprite list, with species 1 at kFirstAnimal, while
  // kAnimalPlaces is indexed by the number itself.
  const Picture& animal = Sprite(kSpriteFiles[static_cast<std::size_t>(SpriteId::kFirstAnimal) + species - 1]);
  const Picture& landscape = Sprite(kSpriteFiles[static_cast<std::size_t>(SpriteId::kBackground)]);
  const Point place = kAnimalPlaces[species];
  int shown = 0;
  for (int j = 0; j < animal.height(); ++j) {
    for (int i = 0; i < animal.width(); ++i) {
      const int x = place.x + i, y = place.y + j;
      // A pixel equal to the landscape under it would match even with no animal there, so it is
      // not counted.
      if (!animal.Opaque(i, j) || animal.At(i, j) == landscape.At(x, y)) continue;
      if (Seen(x, y) == animal.At(i, j)) ++shown;
    }
  }
  return shown;
}

int GameDriver::RedTextPixels() {
  int red = 0;
  for (int y = kTextArea.y; y < kTextArea.y + kTextArea.h; ++y) {
    for (int x = kTextArea.x; x < kTextArea.x + kTextArea.w; ++x) {
      // The raw read pixel is compared with kRed, without the 565 reduction that Seen applies.
      if (game_.window().ReadPixel(x, y) == kRed) ++red;
    }
  }
  return red;
}

Point GameDriver::PointOnAnimal(int species) {
  const Picture& animal = Sprite(kSpriteFiles[static_cast<std::size_t>(SpriteId::kFirstAnimal) + species - 1]);
  const int cx = animal.width() / 2, cy = animal.height() / 2;
  Point best = {-1, -1};
  long bestDistance = -1;
  // The border rows and columns are skipped so that the 3x3 neighbourhood stays inside the
  // picture. The solid pixel nearest the centre wins, and on a tie the first in row order stays:
  // in a fully opaque 5x5 picture, (2, 2) at distance 0.
  for (int j = 1; j + 1 < animal.height(); ++j) {
    for (int i = 1; i + 1 < animal.width(); ++i) {
      bool solid = true;
      for (int dj = -1; dj <= 1; ++dj) {
        for (int di = -1; di <= 1; ++di) solid = solid && animal.Opaque(i + di, j + dj);
      }
      const long distance = static_cast<long>(i - cx) * (i - cx) + static_cast<long>(j - cy) * (j - cy);
      if (solid && (bestDistance < 0 || distance < bestDistance)) {
        best = {i, j};
        bestDistance = distance;
      }
    }
  }
  // This failure does not stop the test; the point returned is then the place offset by (-1, -1).
  EXPECT_GE(bestDistance, 0) << "the animal " << species << " has no solid point";
  return {kAnimalPlaces[species].x + best.x, kAnimalPlaces[species].y + best.y};
}

}  // namespace pelmora::test
