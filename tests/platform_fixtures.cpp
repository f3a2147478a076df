/*
 * Implements the recording window events, the display rig and the synthetic SDL event pushers that
 * the platform tests share. Note counts every delivery and appends a log line only while record is
 * true. DisplayRig builds the window on the chosen clock, then opens the display on it. Each Push
 * helper fills a zeroed SDL_Event and fails the test if SDL does not queue it.
 */
#include "platform_fixtures.h"

#include <gtest/gtest.h>


namespace pelmora::test {

void RecordingEvents::OnUnload() {
  Note("unload");
  // When a test sets endOnUnload, unloading also ends that window's program, so the events queued
  // after it are not dispatched.
  if (endOnUnload != nullptr) endOnUnload->EndProgram();
}

void RecordingEvents::OnMouseMove(int x, int y) {
  // Counts and returns before any text is built, so counting-only runs skip the string
  // concatenation below.
  if (!record) {
    ++delivered;
    return;
  }
  Note("move " + std::to_string(x) + " " + std::to_string(y));
}

void RecordingEvents::OnMouseDown(int button, int shift, int x, int y) {
  if (!record) {
    ++delivered;
    return;
  }
  Note("down " + std::to_string(button) + " " + std::to_string(shift) + " " + std::to_string(x) + " " +
                std::to_string(y));
}

// clock and events are declared before window, so both exist when window binds to them.
DisplayRig::DisplayRig(Clock* windowClock) : window(windowClock != nullptr ? *windowClock : clock, events) {
  Display::Failure failure;
  // ADD_FAILURE is non-fatal, so the rig still finishes constructing; the return keeps the back
  // buffer, which may not exist, from being touched.
  if (!display.Open(window, nullptr, failure)) {
    ADD_FAILURE() << failure.what << ": " << failure.reason;
    return;
  }
  // These tests draw onto what the back buffer already holds, so it keeps its pixels when presented.
  back->SetDiscardOnPresent(false);
}

dd::HRESULT DisplayRig::PresentFilled(Colour colour) {
  back->BltColorFill(nullptr, colour);
  dd::Rect client;
  GetClientRect(&window, client);
  // Copies the whole back buffer onto the window's client area of the primary, waiting until the
  // blit can run.
  return primary->Blt(&client, *back, nullptr, dd::DDBLT_WAIT);
}

namespace {
// A fatal assertion here returns only from Push, not from the test that called it.
void Push(SDL_Event& event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
}  // namespace

void PushMotion(int x, int y) {
  // Zero-initialised, so the fields that are not set, such as the window ID on input events, read
  // as 0.
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  Push(event);
}

void PushButton(Uint8 button, int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = button;
  event.button.state = SDL_PRESSED;
  event.button.x = x;
  event.button.y = y;
  Push(event);
}

void PushKey(SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key;
  Push(event);
}

void PushWindowEvent(SDL_WindowEventID id, SDL_Window* window) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = static_cast<Uint8>(id);
  // Window events are matched to a window by its SDL ID.
  event.window.windowID = SDL_GetWindowID(window);
  Push(event);
}

void PushType(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  Push(event);
}

}  // namespace pelmora::test
