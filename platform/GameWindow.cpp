#include "platform/GameWindow.h"

#include <SDL.h>

#include "platform/Screen.h"

namespace pelmora {

GameWindow::GameWindow(Clock& clock, WindowEvents& events)
    : tmrGibier(clock, kGibierIntervalMs), tmrViseur(clock, kViseurIntervalMs), clock_(clock), events_(events) {}
GameWindow::~GameWindow() = default;
WindowHandle GameWindow::hWnd() { return Loaded() ? this : nullptr; }
void GameWindow::Show() {}
void GameWindow::DoEvents() {}
Colour GameWindow::ReadPixel(int, int) const { return dd::kInvalidColour; }
bool GameWindow::Load() { return false; }
void GameWindow::Dispatch(const SDL_Event&) {}
void GameWindow::DispatchTicks() {}

bool GetClientRect(WindowHandle window, dd::Rect& rect) {
  if (window == nullptr) return false;
  rect = {0, 0, dd::kScreenWidth, dd::kScreenHeight};
  return true;
}
bool ClientToScreen(WindowHandle window, Point&) { return window != nullptr; }

}  // namespace pelmora
