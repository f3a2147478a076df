// On Linux: PipeWire or PulseAudio when its server's socket is there, else ALSA. The sound
// servers' client libraries make runtime folders (~/.config/pulse) when they find no server.
#include "platform/AudioChoice.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace pelmora {
namespace {

// Whether the socket `name` exists in the session's runtime folder.
bool RuntimeSocket(const char* name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  struct stat status {};
  return ::stat((std::string(runtime) + "/" + name).c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool AudioDriverUsable(std::string_view name) {
  if (name == "pipewire") return Set("PIPEWIRE_REMOTE") || RuntimeSocket("pipewire-0");
  if (name == "pulseaudio") return Set("PULSE_SERVER") || RuntimeSocket("pulse/native");
  if (name != "alsa") return false;
  // Where PulseAudio's ALSA plugin is installed, ALSA asks PulseAudio's client library at
  // start whether a server runs, and the library makes its runtime folder in the home to look:
  // no server runs (or this driver would not be tried), so the library is told of one that
  // cannot answer, and ALSA goes to the sound card.
  if (!Set("PULSE_SERVER")) ::setenv("PULSE_SERVER", "unix:/dev/null", 0);
  return true;
}

}  // namespace pelmora
