// pelmora_icon: renders one SVG drawing into a square PNG of the given size, or into a
// Windows icon holding one PNG image per size.
//
//   pelmora_icon <drawing.svg> <size in pixels> <icon.png>
//   pelmora_icon <drawing.svg> <size>,<size>,... <icon.ico>
//
// The drawing is scaled to fill the square with its aspect kept and centred; areas the
// drawing leaves empty stay transparent. Any failure prints one line on stderr and exits
// with status 1, leaving no partial file behind it under the target name.

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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

// The drawing rendered at `size` and encoded as PNG into `png`; "" or the reason it failed.
std::string RenderPng(const char* svgPath, int size, std::string& png) {
  GError* error = nullptr;
  const Drawing drawing{rsvg_handle_new_from_file(svgPath, &error)};
  if (!drawing) return std::string(svgPath) + ": " + TakeMessage(error, "cannot read");

  const Surface surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size)};
  const Context context{cairo_create(surface.get())};
  if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) return "cannot create a drawing surface";

  const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(size), static_cast<double>(size)};
  if (!rsvg_handle_render_document(drawing.get(), context.get(), &viewport, &error)) {
    return std::string(svgPath) + ": " + TakeMessage(error, "cannot render");
  }
  cairo_surface_flush(surface.get());
  const auto append = [](void* out, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
  };
  png.clear();
  if (cairo_surface_write_to_png_stream(surface.get(), append, &png) != CAIRO_STATUS_SUCCESS) return "cannot encode";
  return "";
}

void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A Windows icon file: its header, one directory entry per image, then the PNG images.
// Width and height 0 in an entry mean 256.
std::string IconFile(const std::vector<std::pair<int, std::string>>& images) {
  std::string out;
  PutLittleEndian(out, 0, 2);  // reserved
  PutLittleEndian(out, 1, 2);  // an icon, not a cursor
  PutLittleEndian(out, static_cast<std::uint32_t>(images.size()), 2);
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const auto& [size, png] : images) {
    out.push_back(static_cast<char>(size >= 256 ? 0 : size));
    out.push_back(static_cast<char>(size >= 256 ? 0 : size));
    PutLittleEndian(out, 0, 2);   // no palette, reserved
    PutLittleEndian(out, 1, 2);   // colour planes
    PutLittleEndian(out, 32, 2);  // bits per pixel
    PutLittleEndian(out, static_cast<std::uint32_t>(png.size()), 4);
    PutLittleEndian(out, offset, 4);
    offset += static_cast<std::uint32_t>(png.size());
  }
  for (const auto& image : images) out += image.second;
  return out;
}

// Written beside the target first, then renamed, so a failed run never leaves half a file.
int WriteFile(const std::string& path, const std::string& bytes) {
  const std::string partial = path + ".partial";
  {
    std::ofstream out(partial, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::remove(partial.c_str());
      return Fail(path + ": cannot write");
    }
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    return Fail(path + ": cannot write");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: pelmora_icon <drawing.svg> <size in pixels>[,<size>...] <icon.png|icon.ico>");
  const std::string target = argv[3];
  const bool icon = target.size() > 4 && target.compare(target.size() - 4, 4, ".ico") == 0;
  std::vector<int> sizes;
  for (std::string_view rest = argv[2];;) {
    const std::size_t comma = rest.find(',');
    const int size = ParseSize(rest.substr(0, comma));
    if (size == 0 || (!icon && comma != std::string_view::npos)) {
      return Fail(std::string("size must be a whole number of pixels from ") + std::to_string(kMinSizePx) +
                  " to " + std::to_string(kMaxSizePx) + (icon ? " (a list, comma-separated, for an .ico)" : "") +
                  ": " + argv[2]);
    }
    sizes.push_back(size);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  std::vector<std::pair<int, std::string>> images;
  for (const int size : sizes) {
    std::string png;
    if (const std::string failure = RenderPng(argv[1], size, png); !failure.empty()) return Fail(failure);
    images.emplace_back(size, std::move(png));
  }
  return WriteFile(target, icon ? IconFile(images) : images.front().second);
}
