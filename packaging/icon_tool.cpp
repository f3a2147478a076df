// pelmora_icon: renders one SVG drawing into a square PNG of the given size.
//
//   pelmora_icon <drawing.svg> <size in pixels> <icon.png>
//
// The drawing is scaled to fill the square with its aspect kept and centred; areas the
// drawing leaves empty stay transparent. Any failure prints one line on stderr and exits
// with status 1, leaving no partial file behind it under the target name.

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace {

constexpr int kMinSizePx = 16;
constexpr int kMaxSizePx = 1024;

struct GObjectUnref {
  void operator()(void* object) const { g_object_unref(object); }
};
struct SurfaceDestroy {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using Drawing = std::unique_ptr<RsvgHandle, GObjectUnref>;
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;
using Context = std::unique_ptr<cairo_t, ContextDestroy>;

int Fail(const std::string& message) {
  std::fprintf(stderr, "pelmora_icon: %s\n", message.c_str());
  return 1;
}

// A size is a whole number of pixels within [kMinSizePx, kMaxSizePx]; 0 means "not a size".
int ParseSize(std::string_view text) {
  int size = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  if (error != std::errc{} || end != text.data() + text.size()) return 0;
  return size >= kMinSizePx && size <= kMaxSizePx ? size : 0;
}

// Takes ownership of a GError and returns its message (or a fallback when there is none).
std::string TakeMessage(GError* error, const char* fallback) {
  if (error == nullptr) return fallback;
  std::string message = error->message;
  g_error_free(error);
  return message;
}

int Render(const char* svgPath, int size, const std::string& pngPath) {
  GError* error = nullptr;
  const Drawing drawing{rsvg_handle_new_from_file(svgPath, &error)};
  if (!drawing) return Fail(std::string(svgPath) + ": " + TakeMessage(error, "cannot read"));

  const Surface surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size)};
  const Context context{cairo_create(surface.get())};
  if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) return Fail("cannot create a drawing surface");

  const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(size), static_cast<double>(size)};
  if (!rsvg_handle_render_document(drawing.get(), context.get(), &viewport, &error)) {
    return Fail(std::string(svgPath) + ": " + TakeMessage(error, "cannot render"));
  }
  cairo_surface_flush(surface.get());

  // Written beside the target first, then renamed, so a failed run never leaves half a PNG.
  const std::string partial = pngPath + ".partial";
  if (cairo_surface_write_to_png(surface.get(), partial.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::remove(partial.c_str());
    return Fail(pngPath + ": cannot write");
  }
  if (std::rename(partial.c_str(), pngPath.c_str()) != 0) {
    std::remove(partial.c_str());
    return Fail(pngPath + ": cannot write");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: pelmora_icon <drawing.svg> <size in pixels> <icon.png>");
  const int size = ParseSize(argv[2]);
  if (size == 0) {
    return Fail(std::string("size must be a whole number of pixels from ") + std::to_string(kMinSizePx) +
                " to " + std::to_string(kMaxSizePx) + ": " + argv[2]);
  }
  return Render(argv[1], size, argv[3]);
}
