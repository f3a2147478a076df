// In the browser the page holds the canvas: showing and focusing it wait for nobody, and no
// window manager comes or goes.
#include "platform/WindowShow.h"

#include <SDL.h>

namespace pelmora {

void SurviveWindowSystemErrors() {}

void ShowWithoutWaiting(SDL_Window* window) { SDL_ShowWindow(window); }

void AskForFocus(SDL_Window* window) { SDL_RaiseWindow(window); }

void WatchForWindowManagers(SDL_Window* /*window*/) {}
bool WindowManagerArrived(const SDL_Event& /*event*/) { return false; }

}  // namespace pelmora
