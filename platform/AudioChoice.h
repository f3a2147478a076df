#pragma once
// Which of SDL's audio drivers the shot sound may try when the user names none. A driver that
// reaches a sound server is tried only when the server is running: asking for one that is not
// makes the client libraries start it or make folders for it, and the game writes nothing.
// Each system has its own file for this; the build picks the one for its system.

#include <string_view>

namespace pelmora {

// Whether SDL's audio driver `name` may be tried now. Called on the game's thread before the
// sound thread starts: for a driver it allows, it may settle the environment that driver reads.
bool AudioDriverUsable(std::string_view name);

}  // namespace pelmora
