#pragma once
// Platform-internal: showing the game window and giving it the keyboard, without waiting for
// a window manager to do either: one that hangs, or never does it, must not hold the game.

#include "game/GameState.h"

struct SDL_Window;
union SDL_Event;

namespace pelmora {

// Once the window is made: an error the window system reports for a request that raced with
// a window manager (a question about a window the manager just destroyed, when it reframes the
// game's; the focus for the window it just hid) fails that request only, and does not end the
// program. Any other error is handled as it was before.
void SurviveWindowSystemErrors(SDL_Window* window);

// Asks for the window to be shown and returns. SDL reports it shown once it is.
void ShowWithoutWaiting(SDL_Window* window);

// Asks for the window to be raised and to have the keyboard focus, and returns.
void AskForFocus(SDL_Window* window);

// Where the window stands on the screen, and its size, as the window system says now: a
// window manager may have framed or moved it without an event saying so. False where the
// window system does not say (then what the last events said is all there is).
bool WindowPlacement(SDL_Window* window, Point& position, Point& size);

// From now on, an event says when a window manager starts on the window's desktop (one that
// replaces another, or the first): WindowManagerArrived(event) is true for it. Where window
// managers cannot come and go, no event ever does.
void WatchForWindowManagers(SDL_Window* window);
bool WindowManagerArrived(const SDL_Event& event);

}  // namespace pelmora
