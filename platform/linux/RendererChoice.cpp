// On Linux, graphics hardware shows as a DRM render node (/dev/dri/renderD128, ...) that this
// process may open, backed by a kernel driver for a real GPU. Without one, OpenGL would run on
// the processor (llvmpipe), where SDL's software renderer is many times faster.
#include "platform/RendererChoice.h"

#include <dirent.h>
#include <limits.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

namespace pelmora {
namespace {

// Kernel drivers that make a render node without a GPU that draws behind it.
constexpr std::array<std::string_view, 3> kNotAGpu = {"vgem", "vkms", "virtio_gpu"};

bool HasGpuRenderNode() {
  DIR* devices = ::opendir("/sys/class/drm");
  if (devices == nullptr) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(devices)) {
    const std::string_view name = entry->d_name;
    if (name.rfind("renderD", 0) != 0) continue;
    char target[PATH_MAX] = {};
    const std::string link = "/sys/class/drm/" + std::string(name) + "/device/driver";
    const ssize_t got = ::readlink(link.c_str(), target, sizeof target - 1);
    if (got <= 0) continue;
    std::string_view driver(target, static_cast<std::size_t>(got));
    driver.remove_prefix(driver.rfind('/') == std::string_view::npos ? 0 : driver.rfind('/') + 1);
    bool gpu = true;
    for (std::string_view notGpu : kNotAGpu) gpu = gpu && driver != notGpu;
    const std::string node = "/dev/dri/" + std::string(name);
    if (gpu && ::access(node.c_str(), R_OK | W_OK) == 0) {
      found = true;
      break;
    }
  }
  ::closedir(devices);
  return found;
}

}  // namespace

bool PreferAcceleratedRenderer() {
  // A process whose address space is limited keeps to the software renderer: graphics drivers
  // reserve large mappings, and a failed one ends the process rather than the renderer.
  rlimit space{};
  if (::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) return false;
  if (!HasGpuRenderNode()) return false;
  // The game writes nothing: the drivers' shader caches on disk stay off (unless the user
  // asked for them).
  ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  ::setenv("MESA_GLSL_CACHE_DISABLE", "true", 0);
  ::setenv("__GL_SHADER_DISK_CACHE", "0", 0);
  return true;
}

}  // namespace pelmora
