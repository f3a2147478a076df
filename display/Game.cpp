#include "display/Game.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "display/ComposeFrame.h"
#include "game/Rules.h"
#include "platform/FrameLoop.h"
#include "platform/Process.h"

namespace pelmora {
namespace {

std::string_view ProgramName(bool trainingMode) { return trainingMode ? "Zazivuduzevi" : "Pelmora"; }

}  // namespace

Game::Game(bool trainingMode, Clock& clock)
    : trainingMode_(trainingMode), window_(clock, *this) {}

Game::~Game() { ShutDown(); }

// ---- Start-up --------------------------------------------------------------------------------

bool Game::Start() {
  // The failure path is armed from here on: every step below reports and runs ShutDown.
  state_.running = true;
  Display::Failure failure;
  if (!display_.Open(window_, &sprites_, failure)) return Fail(failure.what, failure.reason);
  sound_ = std::make_unique<ShotSound>();
  services_ = std::make_unique<PlatformServices>(random_, window_.tmrGibier, *sound_);
  window_.Show();
  // From here on a failing statement is skipped and goes into the failure record.
  failureRecord_ = dd::DD_OK;
  return true;
}

bool Game::Fail(std::string_view what, std::string_view reason) {
  std::string line(ProgramName(trainingMode_));
  line.append(": ").append(what);
  if (!reason.empty()) line.append(": ").append(reason);
  // The desktop is given back before the line shows, as it may show in a window of its own.
  ShutDown();
  ReportStartupFailure(line);
  exitStatus_ = kExitStartFailure;
  return false;
}

// ---- The frame loop --------------------------------------------------------------------------

void Game::Draw() {
  if (ended_) return;
  // A frame is drawn from the state alone: while the state is the one whose frame the screen
  // shows, composing and presenting would make the same pixels again, so the loop only keeps
  // the display's pace.
  if (state_ == shownState_ && window_.ShowsLastFrame()) {
    window_.WaitForRefresh();
  } else {
    Note(ComposeFrame(state_, *display_.backBuffer, sprites_, window_.font()));
    Present();
    shownState_ = state_;
    if (state_.gameOver && !boardNoted_) {
      boardNoted_ = true;
      NoteBoardShown();
    }
  }
  if (failureRecord_ == dd::DDERR_SURFACELOST) Note(display_.primary->Restore());
}

bool Game::Respond() {
  if (ended_) return false;
  window_.DoEvents();
  // Closing the window ran ShutDown from inside the pump: nothing of the loop runs after it.
  if (ended_) return false;
  CheckShotFrame();
  return state_.running;
}

void Game::Present() {
  // The window's client rectangle, in screen coordinates.
  dd::Rect client;
  GetClientRect(window_.hWnd(), client);
  Point topLeft = {client.left, client.top};
  Point bottomRight = {client.right, client.bottom};
  ClientToScreen(window_.hWnd(), topLeft);
  ClientToScreen(window_.hWnd(), bottomRight);
  const dd::Rect onScreen = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  Note(display_.primary->Blt(&onScreen, *display_.backBuffer, nullptr, dd::DDBLT_WAIT));
}

void Game::CheckShotFrame() {
  // Only a shot frame (or the trophy board) shows white at both probes; the shot is judged
  // by the colour at the impact point of the frame on screen.
  if (window_.ReadPixel(kProbeBottomRight.x, kProbeBottomRight.y) == kWhite &&
      window_.ReadPixel(kProbeTopLeft.x, kProbeTopLeft.y) == kWhite) {
    state_.sampledColour = window_.ReadPixel(state_.impactX, state_.impactY);
    state_.shotPending = false;
  }
}

void Game::Note(dd::HRESULT result) {
  if (dd::Failed(result)) failureRecord_ = result;
}

// ---- ShutDown --------------------------------------------------------------------------------

void Game::ShutDown() {
  if (ended_) return;
  state_.running = false;
  display_.Close();
  // The desktop is back: a sound device that does not answer now cannot keep it taken.
  if (sound_ != nullptr && !sound_->Close()) soundHeld_ = true;
  window_.EndProgram();
  ended_ = true;
}

// ---- The window's events ---------------------------------------------------------------------

void Game::OnLoad() { InitGameState(state_, trainingMode_); }
void Game::OnUnload() { ShutDown(); }
void Game::OnKeyPress(int charCode) {
  if (charCode == kKeyEscape) state_.running = false;
}
void Game::OnMouseMove(int x, int y) { TrackMouse(state_, x, y); }
void Game::OnMouseDown(int button, int /*shift*/, int /*x*/, int /*y*/) { pelmora::OnMouseDown(state_, *services_, button); }
void Game::OnGibierTick() { SpawnTarget(state_, *services_); }
void Game::OnViseurTick() { OnFastTick(state_, *services_); }

// ---- Main ------------------------------------------------------------------------------------

int Main(bool trainingMode, Clock& clock) {
  PrepareStandardStreams();
  PrepareEnvironment();
  auto game = std::make_shared<Game>(trainingMode, clock);
  if (!game->Start()) return game->ExitStatus();
  // The loop owns the game: where the system drives the loop beyond this call, the game lives
  // on until the loop has finished it.
  std::function<void()> draw = [game] { game->Draw(); };
  std::function<bool()> respond = [game] { return game->Respond(); };
  std::function<int()> finish = [game = std::move(game)] {
    game->ShutDown();
    // A sound device that did not close holds threads that nothing may wait for: the program
    // ends here, its desktop already given back.
    if (game->SoundHeld()) std::_Exit(game->ExitStatus());
    return game->ExitStatus();
  };
  return RunFrameLoop(std::move(draw), std::move(respond), std::move(finish));
}

}  // namespace pelmora
