#pragma once
// The program's life: start-up, the frame loop and ShutDown, around the one GameState.
//
// Main composes the three steps below; tests drive them one by one, with a ManualClock and
// synthetic input, so that whole games run in-process and the same way every time.

#include <memory>
#include <string_view>

#include "display/Display.h"
#include "display/SpriteSet.h"
#include "game/GameState.h"
#include "platform/Clock.h"
#include "platform/DirectDraw.h"
#include "platform/GameWindow.h"
#include "platform/PlatformServices.h"
#include "platform/RandomSource.h"
#include "platform/ShotSound.h"

namespace pelmora {

// Process exit statuses.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitStartFailure = 1;

// The two probe pixels: an ordinary frame shows the landscape there, a shot frame white.
inline constexpr Point kProbeBottomRight = {1022, 766};
inline constexpr Point kProbeTopLeft = {1, 1};

class Game final : private WindowEvents {
 public:
  // Nothing is taken until Start(). The clock must outlive the game.
  Game(bool trainingMode, Clock& clock);
  ~Game() override;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Start-up, all or nothing; runs once: takes the display, loads the window (whose load
  // event runs InitGameState and starts both timers), creates the surfaces, loads the sprite
  // set (all as Display::Open does it), opens the shot sound (silent when it cannot play) and
  // shows the window. On failure ShutDown runs, one line naming what failed goes to standard
  // error, ExitStatus() becomes kExitStartFailure and false is returned.
  bool Start();

  // One iteration of the frame loop: compose, present, restore a lost primary surface, run
  // the event pump, then the shot-frame check. While the screen shows the frame of the
  // current state, composing and presenting give way to waiting for the display's next
  // refresh, as presenting an unchanged frame would. Returns whether the loop goes on: false once
  // `running` is false or the program has ended (the window was closed). Allocates nothing.
  bool RunIteration() {
    Draw();
    return Respond();
  }
  // The iteration's two halves, for a loop that waits between them (FrameLoop.h): Draw
  // composes, presents and restores; Respond runs the event pump and the shot-frame check, and
  // returns whether the loop goes on. Neither does anything once the program has ended.
  void Draw();
  bool Respond();

  // Gives the display back before anything is released, releases the primary surface, the
  // back buffer, the display object and the root object in that order, closes the sound
  // (waiting for its device a bounded time), and ends the program's life in the window: no
  // further event, tick or loop step runs. Idempotent.
  void ShutDown();

  bool Ended() const { return ended_; }
  // Whether ShutDown left the sound device open because it did not answer in time.
  bool SoundHeld() const { return soundHeld_; }
  int ExitStatus() const { return exitStatus_; }
  const GameState& state() const { return state_; }
  GameWindow& window() { return window_; }
  dd::DirectDrawSurface7* backBuffer() { return display_.backBuffer.get(); }

 private:
  // The window's events.
  void OnLoad() override;
  void OnUnload() override;
  void OnKeyPress(int charCode) override;
  void OnMouseMove(int x, int y) override;
  void OnMouseDown(int button, int shift, int x, int y) override;
  void OnGibierTick() override;
  void OnViseurTick() override;

  // Reports a failed start-up and ends the program; returns false.
  bool Fail(std::string_view what, std::string_view reason);

  void Present();
  void CheckShotFrame();
  void Note(dd::HRESULT result);

  const bool trainingMode_;
  GameState state_;
  GameWindow window_;
  RandomSource random_;
  // Made at the end of start-up, so that a failed start touches no sound device. The rules
  // reach them only from the event pump of the loop.
  std::unique_ptr<ShotSound> sound_;
  std::unique_ptr<PlatformServices> services_;

  // Given back by ShutDown; the sprites go with the game.
  Display display_;
  SpriteSet sprites_;

  // The most recent failure of a loop statement; a success does not clear it.
  dd::HRESULT failureRecord_ = dd::DD_OK;
  // The state the frame on screen was composed from.
  GameState shownState_;
  bool ended_ = false;
  bool boardNoted_ = false;  // the loop's owner was told that the trophy board shows
  bool soundHeld_ = false;
  int exitStatus_ = kExitSuccess;
};

// The program: start-up, the frame loop until `running` is false, ShutDown. Returns the
// process exit status: kExitSuccess after Escape or closing the window, kExitStartFailure
// when start-up failed. Where the system drives the frame loop itself (FrameLoop.h), a start
// that succeeded does not return: the loop ends the game. The clock must last as long.
// trainingMode is true only in the training program.
int Main(bool trainingMode, Clock& clock);

}  // namespace pelmora
