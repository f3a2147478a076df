#pragma once
// Platform-internal: the sound output at rest while nothing plays. Where an idle output costs
// processor time (the browser's calls into the program for every few milliseconds of silence,
// even while nothing plays), it rests once the last shot has played out, and wakes for the
// next shot: at the press that fires it, and at the latest when the shot starts, which then
// plays whole from its first sample. Elsewhere these do nothing. Each system has its own file
// for this; the build picks the one for its system.

namespace pelmora {

// The mixer is open: from now on the output rests whenever nothing has played for a moment.
void WatchSoundForRest();
// A shot started on a channel of the mixer: the output is awake until it has played out.
void SoundStarted();
// Before the mixer closes.
void StopWatchingSound();

}  // namespace pelmora
