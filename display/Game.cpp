#include "display/Game.h"

#include <string>

#include "display/ComposeFrame.h"
#include "game/Rules.h"
#include "platform/Process.h"

namespace pelmora {
namespace {

// Exclusive full screen, Ctrl+Alt+Del allowed.
constexpr std::uint32_t kCooperativeLevel = dd::DDSCL_FULLSCREEN | dd::DDSCL_ALLOWREBOOT | dd::DDSCL_EXCLUSIVE;
constexpr int kDefaultRefreshRate = 0;

// The texts a frame can show, rendered once at start-up so that no frame renders one.
constexpr std::string_view kTexts[] = {text::kMiss, text::kHit, text::kTrophies};

std::string_view ProgramName(bool trainingMode) { return trainingMode ? "Zazivuduzevi" : "Pelmora"; }

}  // namespace

Game::Game(bool trainingMode, Clock& clock)
    : trainingMode_(trainingMode), window_(clock, *this) {}

Game::~Game() { ShutDown(); }

// ---- Start-up --------------------------------------------------------------------------------

bool Game::Start() {
  // The failure path is armed from here on: every step below reports and runs ShutDown.
  state_.running = true;
  if (!CreateDisplay() || !LoadWindow() || !TakeDisplay() || !CreateSurfaces() || !LoadSprites() ||
      !PrepareDrawing()) {
    return false;
  }
  sound_ = std::make_unique<ShotSound>();
  services_ = std::make_unique<PlatformServices>(random_, window_.tmrGibier, *sound_);
  window_.Show();
  // From here on a failing statement is skipped and goes into the failure record.
  failureRecord_ = dd::DD_OK;
  return true;
}

bool Game::CreateDisplay() {
  directX_ = std::make_unique<dd::DirectX7>();
  if (dd::Failed(directX_->DirectDrawCreate("", directDraw_))) {
    return Fail("cannot open the display", directX_->LastError());
  }
  return true;
}

bool Game::LoadWindow() {
  // The first use of the handle loads the window: InitGameState runs, both timers start.
  if (window_.hWnd() == nullptr) return Fail("cannot open the game window", window_.LoadError());
  return true;
}

bool Game::TakeDisplay() {
  if (dd::Failed(directDraw_->SetCooperativeLevel(window_.hWnd(), kCooperativeLevel))) {
    return Fail("cannot take the display", directDraw_->LastError());
  }
  if (dd::Failed(directDraw_->SetDisplayMode(dd::kScreenWidth, dd::kScreenHeight, dd::kScreenBitsPerPixel,
                                             kDefaultRefreshRate, 0))) {
    return Fail("cannot set the display mode 1024 x 768 x 16", directDraw_->LastError());
  }
  return true;
}

bool Game::CreateSurfaces() {
  const dd::SurfaceDesc primaryDesc = {dd::DDSD_CAPS, dd::DDSCAPS_PRIMARYSURFACE, 0, 0};
  if (dd::Failed(directDraw_->CreateSurface(primaryDesc, primary_))) {
    return Fail("cannot create the primary surface", directDraw_->LastError());
  }

  // The back buffer takes the window's size, which is the whole screen once the display is taken.
  dd::Rect windowRect;
  if (dd::Failed(directX_->GetWindowRect(window_.hWnd(), windowRect))) {
    return Fail("cannot read the window's rectangle", directX_->LastError());
  }
  const dd::SurfaceDesc backDesc = {dd::DDSD_CAPS | dd::DDSD_HEIGHT | dd::DDSD_WIDTH, dd::DDSCAPS_OFFSCREENPLAIN,
                                    windowRect.right - windowRect.left, windowRect.bottom - windowRect.top};
  if (dd::Failed(directDraw_->CreateSurface(backDesc, backBuffer_))) {
    return Fail("cannot create the back buffer", directDraw_->LastError());
  }
  // Every frame is composed whole, so presenting may hand the back buffer's pixels over.
  backBuffer_->SetDiscardOnPresent(true);

  // Presenting stays inside the window.
  if (dd::Failed(directDraw_->CreateClipper(0, clipper_)) || dd::Failed(clipper_->SetHWnd(0, window_.hWnd())) ||
      dd::Failed(primary_->SetClipper(*clipper_))) {
    return Fail("cannot create the clipper", directDraw_->LastError());
  }
  return true;
}

bool Game::LoadSprites() {
  std::string failure;
  if (!pelmora::LoadSprites(*directDraw_, sprites_, failure)) return Fail(failure, "");
  return true;
}

bool Game::PrepareDrawing() {
  for (std::string_view text : kTexts) {
    if (dd::Failed(window_.font().Prepare(text, kRed, true))) {
      return Fail("cannot render the text \"" + std::string(text) + "\" with " + window_.font().Path(), "");
    }
  }
  // The first time a sprite or a text is drawn, what it takes to blit it is built, which
  // allocates: draw each once now, so that no frame ever does. The first frame repaints it all.
  for (std::size_t i = 0; i < kSpriteCount; ++i) {
    backBuffer_->BltFast(0, 0, *sprites_.Slot(i), nullptr, dd::DDBLTFAST_SRCCOLORKEY | dd::DDBLTFAST_WAIT);
  }
  backBuffer_->SetFontTransparency(true);
  backBuffer_->SetForeColor(kRed);
  backBuffer_->SetFont(window_.font());
  for (std::string_view text : kTexts) backBuffer_->DrawText(0, 0, text, false);
  backBuffer_->BltColorFill(nullptr, kWhite);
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

bool Game::RunIteration() {
  if (ended_) return false;
  Note(ComposeFrame(state_, *backBuffer_, sprites_, window_.font()));
  Present();
  if (failureRecord_ == dd::DDERR_SURFACELOST) Note(primary_->Restore());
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
  Note(primary_->Blt(&onScreen, *backBuffer_, nullptr, dd::DDBLT_WAIT));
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
  if (directDraw_) directDraw_->RestoreDisplayMode();
  primary_.reset();
  backBuffer_.reset();
  directDraw_.reset();
  directX_.reset();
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
  Game game(trainingMode, clock);
  if (!game.Start()) return game.ExitStatus();
  while (game.RunIteration()) {
  }
  game.ShutDown();
  return game.ExitStatus();
}

}  // namespace pelmora
