#pragma once
// Platform-internal: showing the game window and giving it the keyboard, without waiting for
// a window manager to do either: one that hangs, or never does it, must not hold the game.

struct SDL_Window;
union SDL_Event;

namespace pelmora {

// Once the video is started: an error the window system reports for one request (a window a
// window manager just destroyed, when it reframes the game's) fails that request only, and
// does not end the program.
void SurviveWindowSystemErrors();

// Asks for the window to be shown and returns. SDL reports it shown once it is.
void ShowWithoutWaiting(SDL_Window* window);

// Asks for the window to be raised and to have the keyboard focus, and returns.
void AskForFocus(SDL_Window* window);

// From now on, an event says when a window manager starts on the window's desktop (one that
// replaces another, or the first): WindowManagerArrived(event) is true for it. Where window
// managers cannot come and go, no event ever does.
void WatchForWindowManagers(SDL_Window* window);
bool WindowManagerArrived(const SDL_Event& event);

}  // namespace pelmora
