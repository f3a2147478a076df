#pragma once
// Whether the game window draws through the machine's graphics hardware or through SDL's
// software renderer. The answer must come without creating a graphics context to look at:
// a context made on a processor-only OpenGL driver writes a shader cache to the disk and can
// crash in a small address space, and the software renderer is the faster one there anyway.
// Each system has its own file for this; the build picks the one for its system.

namespace pelmora {

// True when an accelerated renderer is worth asking SDL for: the machine has graphics hardware
// of its own, and using it writes nothing. Also readies the process for it (no disk cache).
bool PreferAcceleratedRenderer();

}  // namespace pelmora
