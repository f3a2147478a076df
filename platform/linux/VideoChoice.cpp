// On Linux: an X server, a Wayland compositor, or the console's own display. SDL's Wayland
// driver ends the program during its start when the compositor offers no input seat (a
// compositor without keyboard or mouse), so a seat is looked for first, on a connection of its
// own that is closed again before SDL starts.
#include "platform/VideoChoice.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstring>

namespace pelmora {
namespace {

bool CompositorHasSeat(wl_display* display) {
  bool seat = false;
  static const wl_registry_listener kListener = {
      [](void* data, wl_registry* /*registry*/, std::uint32_t /*name*/, const char* interface,
         std::uint32_t /*version*/) {
        if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
      },
      [](void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {},
  };
  wl_registry* registry = wl_display_get_registry(display);
  if (registry == nullptr) return true;  // SDL will say what is wrong
  wl_registry_add_listener(registry, &kListener, &seat);
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  return seat || !answered;
}

}  // namespace

bool VideoDriverCanStart(std::string_view name, std::string& why) {
  if (name != "wayland") return true;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return true;  // no compositor: SDL says so in its own words
  const bool seat = CompositorHasSeat(display);
  wl_display_disconnect(display);
  if (!seat) why = "the Wayland compositor offers no input seat (no keyboard or mouse)";
  return seat;
}

bool VideoDriverUsable(std::string_view name) { return name == "x11" || name == "wayland" || name == "kmsdrm"; }

// Under X11 the texture would be an OpenGL one, which without a GPU is many times slower and
// turns a 16-bit screen's window surface into 32 bits. Under Wayland (and on the console) the
// software renderer has no framebuffer of the window's own: it needs that texture.
bool SoftwareDrawsIntoWindow(std::string_view name) { return name == "x11"; }

void SetSystemVideoHints() {}

}  // namespace pelmora
