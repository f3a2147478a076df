/*
 * Starts one SDL subsystem on a driver the game accepts, or prepares that choice for a later
 * start. KindOf gives each function the subsystem's environment variable, hint and driver list.
 * StartSdlDriver tries the drivers one by one; ChooseSdlDrivers only writes them all into the
 * hint. Both leave a running subsystem or a user-named driver as it is.
 */
#include "platform/SdlDriver.h"

namespace pelmora {
namespace {

// How SDL names, counts and lists the drivers of one subsystem.
struct DriverKind {
  const char* variable;  // the user's choice
  const char* hint;
  int (*count)();
  const char* (*name)(int);
};

// Any subsystem other than audio is handled as video.
DriverKind KindOf(Uint32 subsystem) {
  if (subsystem == SDL_INIT_AUDIO) {
    return {"SDL_AUDIODRIVER", SDL_HINT_AUDIODRIVER, SDL_GetNumAudioDrivers, SDL_GetAudioDriver};
  }
  return {"SDL_VIDEODRIVER", SDL_HINT_VIDEODRIVER, SDL_GetNumVideoDrivers, SDL_GetVideoDriver};
}

}  // namespace

bool StartSdlDriver(Uint32 subsystem, bool (*acceptable)(std::string_view driver), std::string_view noneAcceptable,
                    std::string& error, bool (*canStart)(std::string_view driver, std::string& why)) {
  const DriverKind kind = KindOf(subsystem);
  const char* named = SDL_getenv(kind.variable);
  if (SDL_WasInit(subsystem) != 0 || (named != nullptr && *named != '\0')) {
    // canStart only vets a driver not yet running: the one the user named.
    if (SDL_WasInit(subsystem) == 0 && canStart != nullptr && !canStart(named, error)) return false;
    if (SDL_InitSubSystem(subsystem) == 0) return true;
    error = SDL_GetError();
    return false;
  }
  std::string reasons;
  for (int i = 0; i < kind.count(); ++i) {
    const char* driver = kind.name(i);
    if (driver == nullptr || !acceptable(driver)) continue;
    if (std::string why; canStart != nullptr && !canStart(driver, why)) {
      reasons.append(reasons.empty() ? "" : "; ").append(why);
      continue;
    }
    // The override hint makes SDL_InitSubSystem try only this driver, so each failure's
    // SDL_GetError belongs to it.
    SDL_SetHintWithPriority(kind.hint, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(subsystem) == 0) return true;
    reasons.append(reasons.empty() ? "" : "; ").append(SDL_GetError());
  }
  // Cleared so a later start is not held to the last driver that failed.
  SDL_SetHintWithPriority(kind.hint, "", SDL_HINT_OVERRIDE);
  error = reasons.empty() ? std::string(noneAcceptable) : reasons;
  return false;
}

bool ChooseSdlDrivers(Uint32 subsystem, bool (*acceptable)(std::string_view driver), std::string_view noneAcceptable,
                      std::string& error) {
  const DriverKind kind = KindOf(subsystem);
  const char* named = SDL_getenv(kind.variable);
  if (SDL_WasInit(subsystem) != 0 || (named != nullptr && *named != '\0')) return true;
  std::string drivers;  // SDL tries a list separated by commas in its order
  for (int i = 0; i < kind.count(); ++i) {
    const char* driver = kind.name(i);
    if (driver == nullptr || !acceptable(driver)) continue;
    drivers.append(drivers.empty() ? "" : ",").append(driver);
  }
  if (drivers.empty()) {
    error = std::string(noneAcceptable);
    return false;
  }
  // With audio and video listed as "a,b", SDL_InitSubSystem later tries a, then b.
  SDL_SetHintWithPriority(kind.hint, drivers.c_str(), SDL_HINT_OVERRIDE);
  return true;
}

}  // namespace pelmora
