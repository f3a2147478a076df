// On Windows, and in the browser (where the page holds the canvas), neither showing a window
// nor raising it waits for anybody.
#include "platform/WindowShow.h"

#include <SDL.h>

namespace pelmora {

void SurviveWindowSystemErrors(SDL_Window* /*window*/) {}

// SDL's borderless window has no frame there.
void AskForNoFrame(SDL_Window* /*window*/) {}

void ShowWithoutWaiting(SDL_Window* window) { SDL_ShowWindow(window); }

void AskForFocus(SDL_Window* window) { SDL_RaiseWindow(window); }

bool WindowPlacement(SDL_Window* /*window*/, Point& /*position*/, Point& /*size*/) { return false; }

bool MarkedFullScreen(SDL_Window* /*window*/) { return true; }

void FullScreenOutOfView(SDL_Window* /*window*/) {}
void FullScreenBackInView(SDL_Window* /*window*/) {}

// Windows' own shell manages its windows, and does not come and go; a page has none.
void WatchForWindowManagers(SDL_Window* /*window*/) {}
bool WindowManagerArrived(const SDL_Event& /*event*/) { return false; }
bool WindowPlacedAnew(SDL_Window* /*window*/, const SDL_Event& /*event*/) { return false; }

}  // namespace pelmora
