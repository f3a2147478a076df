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

// Once the window is made, before it is shown: asks every window manager, the one running now
// or one that starts later, to put no frame around it. (SDL asks only in a way that a window
// manager already running has defined, so one that started after the window framed it.)
void AskForNoFrame(SDL_Window* window);

// Asks for the window to be shown and returns. SDL reports it shown once it is.
void ShowWithoutWaiting(SDL_Window* window);

// Asks for the window to be raised and to have the keyboard focus, and returns.
void AskForFocus(SDL_Window* window);

// Where the window stands on the screen, and its size, as the window system says now: a
// window manager may have framed or moved it without an event saying so. False where the
// window system does not say (then what the last events said is all there is).
bool WindowPlacement(SDL_Window* window, Point& position, Point& size);

// Whether the window, shown, is marked full screen by the window manager, where one runs that
// marks full-screen windows; true where none does, or the window system does not say. (A window
// manager may hold a window full screen and have its mark wiped: SDL rewrites the mark itself
// while the window is hidden, as leaving full screen, and its request to enter it anew is then
// nothing to do for a manager that held the window full screen all along.)
bool MarkedFullScreen(SDL_Window* window);

// The full-screen window went out of view, or came back into it. SDL's X11 driver, showing a
// full-screen window again, asks the window manager for full screen anew and then waits up to
// a tenth of a second for the window to change, which it does not, before it reports the
// window shown: the frame cannot show meanwhile. So on X11 the window leaves SDL's full-screen
// state while the window system has it unmapped, and once back asks the window manager for
// full screen itself, without waiting. Elsewhere SDL's own way waits for nobody, and these do
// nothing.
void FullScreenOutOfView(SDL_Window* window);
void FullScreenBackInView(SDL_Window* window);

// From now on, an event says when a window manager starts on the window's desktop (one that
// replaces another, or the first): WindowManagerArrived(event) is true for it. Where window
// managers cannot come and go, no event ever does.
void WatchForWindowManagers(SDL_Window* window);
bool WindowManagerArrived(const SDL_Event& event);

// Once WatchForWindowManagers ran: whether `event` says that the window system placed the
// window anew, which SDL does not always report as a move: put into a window manager's frame
// or taken out of it, or moved inside it. The pointer's place in the window changes then,
// though no motion says so.
bool WindowPlacedAnew(SDL_Window* window, const SDL_Event& event);

}  // namespace pelmora
