#pragma once
// Platform-internal: starting one of SDL's subsystems on a driver the game accepts.

#include <SDL.h>

#include <string>
#include <string_view>

namespace pelmora {

// Starts `subsystem` (SDL_INIT_VIDEO or SDL_INIT_AUDIO; counted: each success wants its
// SDL_QuitSubSystem). A subsystem already running, or the driver the user names in
// SDL_VIDEODRIVER / SDL_AUDIODRIVER, is taken as it is; otherwise each driver SDL offers, in
// SDL's own order, that `acceptable` allows. A driver that `canStart` (when given) says cannot
// start is not started. False, with `error` giving each driver's reason, or `noneAcceptable`
// when no driver was allowed, if none starts.
bool StartSdlDriver(Uint32 subsystem, bool (*acceptable)(std::string_view driver), std::string_view noneAcceptable,
                    std::string& error, bool (*canStart)(std::string_view driver, std::string& why) = nullptr);

// For a subsystem started on another thread, which must not set SDL's hints while the main
// thread uses SDL: run on the main thread before that thread starts, this names in SDL's hint
// the drivers SDL_InitSubSystem(subsystem) then tries, in SDL's order, the first that starts
// being taken: the driver the user names, or else each that `acceptable` allows. False, with
// `error` = `noneAcceptable`, when there is none to try.
bool ChooseSdlDrivers(Uint32 subsystem, bool (*acceptable)(std::string_view driver), std::string_view noneAcceptable,
                      std::string& error);

}  // namespace pelmora
