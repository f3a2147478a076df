#pragma once
// Plays the real game loop by hand: a Game on a ManualClock, fed with synthetic SDL input
// events, read back from the presented screen as the player would see it.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/Game.h"
#include "game/TimesAndSizes.h"
#include "test_kit.h"
#include "platform/Clock.h"

namespace pelmora::test {

// The timers' periods as the game sets them at load, milliseconds.
inline constexpr std::uint64_t kFastTickMs = kViseurIntervalMs;
inline constexpr std::uint64_t kFirstSpawnMs = kGibierIntervalMs;

// A rectangle of the screen: (x, y) top-left, w x h pixels.
struct Area {
  int x, y, w, h;
  bool Holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
// Where the game writes its texts, with room for the longest.
inline constexpr Area kTextArea = {kTextLeft, kTextTop, kTextWidth, kTextHeight};

class GameDriver {
 public:
  // A game of the given program, reading its pictures from `dataFolder` (which it makes the
  // current folder for its whole life). Nothing is started yet.
  GameDriver(bool trainingMode, const std::filesystem::path& dataFolder);

  bool Start() { return game_.Start(); }
  Game& game() { return game_; }
  const GameState& state() const { return game_.state(); }
  ManualClock& clock() { return clock_; }

  // Called around every iteration the driver runs, for counting what an iteration does.
  struct IterationWatch {
    virtual ~IterationWatch() = default;
    virtual void Before() = 0;
    virtual void After(bool goesOn) = 0;
  };
  void Watch(IterationWatch* watch) { watch_ = watch; }

  // One iteration of the frame loop; returns whether the loop goes on.
  bool Iterate();
  // Moves the clock to the next tick of tmrViseur (which the game started at time 0), then
  // runs one iteration, whose event pump delivers that tick (and any other that is due), and
  // one more, which presents what the ticks changed.
  void NextFastTick();
  // Runs fast ticks as above until the clock reaches `ms` or the first tick after it, so
  // that every slow tick due by then has come too.
  void RunUntil(std::uint64_t ms);

  // Synthetic input, delivered by the next event pump. Positions in game pixels.
  void MoveMouse(int x, int y);
  void PressButton(int button);  // kLeftButton or kRightButton
  void PressKey(int sdlKeyCode);
  void RequestQuit();

  // Fires one shot that lands at `impact`: releases the rifle if it is held, moves it to the
  // aim that the present sway puts on `impact`, holds it and presses the left button, all in
  // one event pump; then runs the iteration that presents and samples the shot frame.
  void FireAt(Point impact);
  // Fires at `impact` and runs to the next fast tick, which scores the shot.
  void ShootAt(Point impact);
  // Releases the rifle if it is held and parks it at the top-left corner, where nothing it
  // covers matters, then presents a frame.
  void ParkRifle();

  // What the player sees now (the presented frame), at the screen's precision.
  std::uint16_t Seen(int x, int y) { return To565(game_.window().ReadPixel(x, y)); }
  // Whether every drawn pixel of `picture` shows on screen at (x, y).
  bool Shows(const Picture& picture, int x, int y);
  // How many pixels of the species' animal, standing at its place, show on screen; only
  // those that differ from the landscape are counted.
  int AnimalPixelsShown(int species);
  // Red pixels in the area where the game writes its texts.
  int RedTextPixels();
  // A point of the species' animal (at its place) that its picture draws, with drawn
  // neighbours all around: a shot there hits.
  Point PointOnAnimal(int species);
  // The picture read from the data folder.
  const Picture& Sprite(std::string_view file);

 private:
  std::uint32_t WindowId();

  CurrentFolder folder_;
  IterationWatch* watch_ = nullptr;
  ManualClock clock_;
  Game game_;
  std::filesystem::path dataFolder_;
  std::vector<std::pair<std::string, std::unique_ptr<Picture>>> pictures_;
};

}  // namespace pelmora::test
