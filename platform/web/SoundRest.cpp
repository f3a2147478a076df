// In the browser SDL's sound output asks the program for samples every few milliseconds, on the
// page's one thread, whether anything plays or not: idle, that costs the page about half again
// what all the rest of it takes. So the page's AudioContext is suspended once the last shot has
// played out and the last press is a few seconds old, and resumed at any press on the page
// (which may fire the next shot, and is what lets a page start its sound) and at the latest
// when a shot starts. A suspended context keeps
// its place: the shot's first samples are the first it plays once it runs again.
#include "platform/SoundRest.h"

#include <SDL_mixer.h>
#include <emscripten.h>

namespace pelmora {
namespace {

// How long the output stays awake after the last sound finished mixing: the samples already
// handed to the browser (some tens of milliseconds) play out before it rests.
constexpr int kPlayOutMs = 500;
// How long it stays awake after a press that fired nothing: a player who has just held the
// rifle fires within a few seconds, and the shot then finds the output running (waking it
// takes the browser from a few milliseconds to a tenth of a second or more on a busy machine).
constexpr int kAfterPressMs = 4000;

EM_JS(void, WatchAudioContext, (int playOutMs, int afterPressMs), {
  var context = Module["SDL2"] && Module["SDL2"].audioContext;
  if (!context) return;
  var rest = { context: context, playing: 0, timer: null, restAt: 0 };
  // Rests `ms` from now, or later if it was to stay awake longer already.
  rest.restSoon = function(ms) {
    rest.restAt = Math.max(rest.restAt, performance.now() + ms);
    clearTimeout(rest.timer);
    rest.timer = setTimeout(function() {
      rest.timer = null;
      if (rest.playing === 0 && context.state === "running") context.suspend();
    }, rest.restAt - performance.now());
  };
  rest.wake = function() {
    if (rest.playing === 0) rest.restSoon(afterPressMs);
    if (context.state !== "suspended") return;
    var resumed = context.resume();
    if (resumed && resumed.catch) resumed.catch(function() {});
  };
  // Running with nothing to play (say, resumed by the library at the player's first press):
  // it rests again soon.
  rest.changed = function() {
    if (context.state === "running" && rest.playing === 0 && rest.timer === null) rest.restSoon(playOutMs);
  };
  rest.playedOut = function() { rest.restSoon(playOutMs); };
  context.addEventListener("statechange", rest.changed);
  // Every kind of press, as browsers differ in which of them let a page start its sound (a
  // touch's end, on some); the page's own mouse presses, made from touches, too.
  rest.presses = ["pointerdown", "mousedown", "touchend", "pointerup", "keydown"];
  for (var i = 0; i < rest.presses.length; ++i) window.addEventListener(rest.presses[i], rest.wake, true);
  Module["soundRest"] = rest;
  rest.changed();
});

EM_JS(void, SoundStartedInPage, (), {
  var rest = Module["soundRest"];
  if (!rest) return;
  ++rest.playing;
  clearTimeout(rest.timer);
  rest.timer = null;
  if (rest.context.state === "suspended") {
    var resumed = rest.context.resume();
    if (resumed && resumed.catch) resumed.catch(function() {});
  }
});

EM_JS(void, SoundFinishedInPage, (), {
  var rest = Module["soundRest"];
  if (!rest) return;
  rest.playing = Math.max(0, rest.playing - 1);
  if (rest.playing === 0) rest.playedOut();
});

EM_JS(void, StopWatchingAudioContext, (), {
  var rest = Module["soundRest"];
  if (!rest) return;
  clearTimeout(rest.timer);
  rest.context.removeEventListener("statechange", rest.changed);
  for (var i = 0; i < rest.presses.length; ++i) window.removeEventListener(rest.presses[i], rest.wake, true);
  delete Module["soundRest"];
});

// From the mixer, when a channel ends (played out of the mixer, or halted).
void ChannelFinished(int /*channel*/) { SoundFinishedInPage(); }

}  // namespace

void WatchSoundForRest() {
  Mix_ChannelFinished(ChannelFinished);
  WatchAudioContext(kPlayOutMs, kAfterPressMs);
}

void SoundStarted() { SoundStartedInPage(); }

void StopWatchingSound() {
  Mix_ChannelFinished(nullptr);
  StopWatchingAudioContext();
}

}  // namespace pelmora
