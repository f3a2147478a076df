// Builds the game's data folder from the sources beside this file:
//   - rasterises each picture's SVG into an uncompressed 24-bit BMP of the same name,
//     transparent areas pure white, every colour inside a shape clear of white in RGB565,
//     and hard edges (a pixel is either wholly shape or wholly white);
//   - cuts the rifle's four poses out of their frames on the one rifle drawing;
//   - reduces the gradients of every picture to the screen's 16-bit levels with an ordered
//     dither, so that they show no bands;
//   - synthesises the shot sound into a 16-bit PCM WAV;
//   - optionally writes a contact sheet (PNG) of every picture, for review (contact_sheet.h).
// The files are the ones the game reads, by the names it reads them by: its sprite files
// (display/SpriteSet.h) and its shot sound (platform/ShotSound.h).
// The output depends only on the sources: running it twice gives the same bytes.
//
// Usage: make_assets <svg folder> <data folder> [contact sheet.png]
// Exit status 0 on success; on any failure one line on stderr and status 1.

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "contact_sheet.h"
#include "display/SpriteSet.h"
#include "image.h"
#include "platform/ShotSound.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Pictures

using pelmora::SpriteId;
using pelmora::assets::Image;
using pelmora::assets::kTransparent;
using pelmora::assets::Pictures;

// The rifle's poses, side by side on "Fusil.svg": each picture is its frame there, less the
// white beyond its drawing on the right and at the bottom. The top-left corner stays, so the
// muzzle keeps its place relative to it in every pose. Every other picture is drawn from an
// SVG of its own, of the same base name.
struct RifleFrame {
  SpriteId pose;
  int left, top, width, height;  // pixels on the drawing; width and height are the most allowed
};
constexpr std::string_view kRifleDrawing = "Fusil.svg";
constexpr RifleFrame kRifleFrames[] = {
    {SpriteId::kGun, 0, 0, 243, 244},
    {SpriteId::kGunRight, 260, 0, 154, 244},
    {SpriteId::kGunLow, 430, 0, 243, 82},
    {SpriteId::kGunRightLow, 690, 0, 154, 82},
};

bool IsRiflePose(std::string_view file) {
  return std::any_of(std::begin(kRifleFrames), std::end(kRifleFrames),
                     [&](const RifleFrame& frame) { return pelmora::assets::FileOf(frame.pose) == file; });
}

// "Fond.bmp" is drawn from "Fond.svg".
std::string SourceOf(std::string_view file) { return std::string(file.substr(0, file.rfind('.'))) + ".svg"; }

// Failures end the tool with one line on stderr: messages from the libraries may carry
// line breaks of their own, which become spaces.
[[noreturn]] void Fail(std::string what) {
  std::replace(what.begin(), what.end(), '\n', ' ');
  while (!what.empty() && what.back() == ' ') what.pop_back();
  throw std::runtime_error(what);
}

// True when RGB565 reduction turns the colour into white, i.e. into the transparent colour.
constexpr bool TurnsWhiteAt16Bits(int r, int g, int b) { return r >= 248 && g >= 252 && b >= 248; }

// An opaque pixel of a cairo ARGB32 surface (premultiplied) as 0xRRGGBB, or kTransparent when
// less than half covered. Colours that 16-bit reduction would turn white are pulled just
// below that threshold, so no body pixel ever becomes transparent.
std::uint32_t HardEdgePixel(std::uint32_t argb) {
  constexpr std::uint32_t kHalfCovered = 128;
  const std::uint32_t a = argb >> 24;
  if (a < kHalfCovered) return kTransparent;
  auto channel = [&](int shift) {
    const std::uint32_t premultiplied = (argb >> shift) & 0xFF;
    return static_cast<int>(std::min<std::uint32_t>(255, (premultiplied * 255 + a / 2) / a));
  };
  int r = channel(16), g = channel(8), b = channel(0);
  if (TurnsWhiteAt16Bits(r, g, b)) g = 247;
  return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

struct GObjectDeleter {
  void operator()(gpointer object) const { g_object_unref(object); }
};

Image Rasterise(const fs::path& svg) {
  GError* error = nullptr;
  std::unique_ptr<RsvgHandle, GObjectDeleter> handle(rsvg_handle_new_from_file(svg.c_str(), &error));
  if (!handle) {
    std::string message = error ? error->message : "unreadable";
    if (error) g_error_free(error);
    Fail(svg.string() + ": " + message);
  }
  double w = 0, h = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &w, &h) || w < 1 || h < 1 ||
      w != std::floor(w) || h != std::floor(h)) {
    Fail(svg.string() + ": needs a whole-pixel width and height");
  }
  Image image{static_cast<int>(w), static_cast<int>(h), {}};

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, w, h};
  const bool drawn = rsvg_handle_render_document(handle.get(), cr, &viewport, &error);
  cairo_destroy(cr);
  if (!drawn) {
    std::string message = error ? error->message : "cannot be drawn";
    if (error) g_error_free(error);
    cairo_surface_destroy(surface);
    Fail(svg.string() + ": " + message);
  }
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  image.rgb.reserve(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < image.width; ++x) image.rgb.push_back(HardEdgePixel(row[x]));
  }
  cairo_surface_destroy(surface);
  return image;
}

// The frame's part of the drawing, trimmed of the white columns on its right and the white
// rows at its bottom.
Image CutFrame(const Image& drawing, const RifleFrame& frame) {
  const std::string name(pelmora::assets::FileOf(frame.pose));
  if (frame.left + frame.width > drawing.width || frame.top + frame.height > drawing.height) {
    Fail(name + ": its frame reaches past the rifle drawing");
  }
  int width = 0, height = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (drawing.At(frame.left + x, frame.top + y) != kTransparent) width = std::max(width, x + 1), height = std::max(height, y + 1);
  if (width == 0) Fail(name + ": its frame on the rifle drawing is empty");
  Image out{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.rgb.push_back(drawing.At(frame.left + x, frame.top + y));
  return out;
}

// ---------------------------------------------------------------------------------------------
// Sixteen bits

// What the screen keeps of a channel of `bits` bits, as the 8-bit value it shows.
constexpr int Expand(int level, int bits) { return level << (8 - bits) | level >> (2 * bits - 8); }

// Ordered dither thresholds: the 8 x 8 Bayer matrix, 0 to 63.
constexpr std::array<std::array<int, 8>, 8> kBayer = {{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

// One 8-bit channel on the screen's levels of `bits` bits: the level below it or the one
// above, chosen by `threshold` (0 to 63) in proportion to where the value lies between them,
// so that a patch of pixels averages to the value itself.
int DitherChannel(int value, int bits, int threshold) {
  int below = value >> (8 - bits);
  if (Expand(below, bits) > value) --below;  // the low bits of a level repeat its high ones
  const int low = Expand(below, bits);
  if (value == low || below == (1 << bits) - 1) return low;
  const int high = Expand(below + 1, bits);
  return (value - low) * 128 > (2 * threshold + 1) * (high - low) ? high : low;
}

// Where a picture holds a gradient, every channel is reduced to the screen's 5-6-5 levels
// with an ordered dither; the rest keeps its exact colours. A gradient is a patch of touching
// pixels whose colours change by small steps and that holds at least three colours; a whole
// patch is dithered or none of it, so that a shallow gradient shows no seams. Flat fills,
// steep edges and the transparent areas are left as they are. A dithered colour that the
// screen would show white is kept clear of it, as the rasteriser keeps every body colour.
void DitherGradients(Image& image) {
  constexpr int kSmallStep = 4;      // most difference in any channel between neighbours of a patch
  constexpr std::size_t kColours = 3;  // fewest colours of a gradient patch
  const std::size_t count = image.rgb.size();
  std::vector<std::uint32_t> parent(count);
  for (std::size_t i = 0; i < count; ++i) parent[i] = static_cast<std::uint32_t>(i);
  const auto root = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  const auto smallStep = [&](std::size_t a, std::size_t b) {
    const std::uint32_t ca = image.rgb[a], cb = image.rgb[b];
    if (ca == kTransparent || cb == kTransparent) return false;
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>(ca >> shift & 0xFF) - static_cast<int>(cb >> shift & 0xFF)) > kSmallStep) return false;
    return true;
  };
  const auto w = static_cast<std::size_t>(image.width);
  for (std::size_t i = 0; i < count; ++i) {
    if (i % w + 1 < w && smallStep(i, i + 1)) parent[root(i)] = static_cast<std::uint32_t>(root(i + 1));
    if (i + w < count && smallStep(i, i + w)) parent[root(i)] = static_cast<std::uint32_t>(root(i + w));
  }
  // The first few colours of each patch, kept at its root.
  std::vector<std::array<std::uint32_t, kColours>> colours(count);
  std::vector<std::uint8_t> seen(count, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t r = root(i);
    auto& known = colours[r];
    if (seen[r] < kColours && std::find(known.begin(), known.begin() + seen[r], image.rgb[i]) == known.begin() + seen[r]) {
      known[seen[r]++] = image.rgb[i];
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t rgb = image.rgb[i];
    if (rgb == kTransparent || seen[root(i)] < kColours) continue;
    const std::size_t x = i % w, y = i / w;
    const int threshold = kBayer[y % 8][x % 8];
    const int r = DitherChannel(static_cast<int>(rgb >> 16 & 0xFF), 5, threshold);
    int g = DitherChannel(static_cast<int>(rgb >> 8 & 0xFF), 6, threshold);
    const int b = DitherChannel(static_cast<int>(rgb & 0xFF), 5, threshold);
    if (TurnsWhiteAt16Bits(r, g, b)) g = Expand(61, 6);
    image.rgb[i] = static_cast<std::uint32_t>(r << 16 | g << 8 | b);
  }
}

// ---------------------------------------------------------------------------------------------
// Files

void PutLE(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void WriteFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file.flush()) Fail(path.string() + ": cannot be written");
}

// A Windows bitmap: BITMAPFILEHEADER + BITMAPINFOHEADER, 24 bits, no compression,
// rows bottom-up in BGR order, each padded to a multiple of four bytes.
std::vector<unsigned char> EncodeBmp(const Image& image) {
  constexpr std::uint32_t kHeadersSize = 14 + 40;
  constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dpi
  const std::uint32_t rowSize = (static_cast<std::uint32_t>(image.width) * 3 + 3) & ~3u;
  const std::uint32_t pixelsSize = rowSize * static_cast<std::uint32_t>(image.height);
  std::vector<unsigned char> out;
  out.reserve(kHeadersSize + pixelsSize);
  out.push_back('B');
  out.push_back('M');
  PutLE(out, kHeadersSize + pixelsSize, 4);
  PutLE(out, 0, 4);  // reserved
  PutLE(out, kHeadersSize, 4);
  PutLE(out, 40, 4);  // info header size
  PutLE(out, static_cast<std::uint32_t>(image.width), 4);
  PutLE(out, static_cast<std::uint32_t>(image.height), 4);  // positive: bottom-up
  PutLE(out, 1, 2);                                          // planes
  PutLE(out, 24, 2);                                         // bits per pixel
  PutLE(out, 0, 4);                                          // BI_RGB
  PutLE(out, pixelsSize, 4);
  PutLE(out, kPixelsPerMetre, 4);
  PutLE(out, kPixelsPerMetre, 4);
  PutLE(out, 0, 4);  // colours used
  PutLE(out, 0, 4);  // important colours
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) PutLE(out, image.At(x, y), 3);  // B, G, R
    for (std::uint32_t pad = static_cast<std::uint32_t>(image.width) * 3; pad < rowSize; ++pad) out.push_back(0);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// The shot sound: a sharp crack, the body of the report and a short echoing tail.

constexpr int kSampleRate = 44100;    // Hz
constexpr double kShotLength = 0.65;  // seconds

// Deterministic noise in [-1, 1): the same sequence on every run.
class Noise {
 public:
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_ = 0x9E3779B9u;
};

// One-pole low-pass with the given corner frequency.
class LowPass {
 public:
  explicit LowPass(double cornerHz) : k_(1.0 - std::exp(-2.0 * std::numbers::pi * cornerHz / kSampleRate)) {}
  double operator()(double in) { return out_ += k_ * (in - out_); }

 private:
  double k_;
  double out_ = 0.0;
};

std::vector<std::int16_t> SynthesiseShot() {
  const int count = static_cast<int>(kShotLength * kSampleRate);
  std::vector<double> dry(static_cast<std::size_t>(count));
  Noise noise;
  LowPass crackBody(6000.0), boomBody(420.0), tailBody(1800.0), boomSmooth(900.0);
  double phase = 0.0;
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double n = noise.Next();
    const double attack = std::min(1.0, t / 0.0004);
    // The crack: bright noise gone within a few milliseconds.
    const double crack = (n - crackBody(n)) * 1.6 + crackBody(n) * 0.8;
    const double crackEnv = attack * std::exp(-t / 0.004);
    // The report: a falling low thump with dark noise around it.
    const double boomHz = 45.0 + 110.0 * std::exp(-t / 0.03);
    phase += 2.0 * std::numbers::pi * boomHz / kSampleRate;
    const double boom = 0.9 * std::sin(phase) + 1.4 * boomBody(n);
    const double boomEnv = attack * std::exp(-t / 0.055);
    // The tail: the landscape answering, softer and darker.
    const double tail = tailBody(n);
    const double tailEnv = 0.16 * std::min(1.0, t / 0.02) * std::exp(-t / 0.16);
    dry[static_cast<std::size_t>(i)] = crack * crackEnv + boomSmooth(boom * boomEnv) + tail * tailEnv * 3.0;
  }
  // Two echoes off the forest edge.
  struct Echo {
    double delay;  // seconds
    double gain;
  };
  constexpr Echo kEchoes[] = {{0.095, 0.28}, {0.23, 0.14}};
  std::vector<double> wet = dry;
  for (const Echo& echo : kEchoes) {
    const int delay = static_cast<int>(echo.delay * kSampleRate);
    LowPass darker(2500.0);
    for (int i = delay; i < count; ++i) wet[static_cast<std::size_t>(i)] += echo.gain * darker(dry[static_cast<std::size_t>(i - delay)]);
  }
  // Soft limiting, a fade over the last 60 ms so the sound ends in silence, and a peak at 90 %.
  const int fade = static_cast<int>(0.06 * kSampleRate);
  double peak = 0.0;
  for (int i = 0; i < count; ++i) {
    double& s = wet[static_cast<std::size_t>(i)];
    s = std::tanh(1.5 * s);
    if (i >= count - fade) s *= static_cast<double>(count - 1 - i) / fade;
    peak = std::max(peak, std::abs(s));
  }
  std::vector<std::int16_t> pcm;
  pcm.reserve(static_cast<std::size_t>(count));
  for (double s : wet) pcm.push_back(static_cast<std::int16_t>(std::lround(s / peak * 0.9 * 32767.0)));
  return pcm;
}

// RIFF/WAVE, one channel, 16-bit signed PCM.
std::vector<unsigned char> EncodeWav(const std::vector<std::int16_t>& pcm) {
  constexpr std::uint32_t kChannels = 1, kBitsPerSample = 16, kBlockAlign = kChannels * kBitsPerSample / 8;
  const auto dataSize = static_cast<std::uint32_t>(pcm.size() * kBlockAlign);
  std::vector<unsigned char> out;
  auto tag = [&](std::string_view four) { out.insert(out.end(), four.begin(), four.end()); };
  tag("RIFF");
  PutLE(out, 36 + dataSize, 4);
  tag("WAVE");
  tag("fmt ");
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);  // PCM
  PutLE(out, kChannels, 2);
  PutLE(out, kSampleRate, 4);
  PutLE(out, kSampleRate * kBlockAlign, 4);
  PutLE(out, kBlockAlign, 2);
  PutLE(out, kBitsPerSample, 2);
  tag("data");
  PutLE(out, dataSize, 4);
  for (std::int16_t s : pcm) PutLE(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

// ---------------------------------------------------------------------------------------------

void MakeAssets(const fs::path& sources, const fs::path& data, const fs::path& contactSheet) {
  Pictures pictures;
  for (std::string_view file : pelmora::kSpriteFiles) {
    if (!IsRiflePose(file)) pictures.emplace(file, Rasterise(sources / SourceOf(file)));
  }
  const Image rifle = Rasterise(sources / kRifleDrawing);
  for (const RifleFrame& frame : kRifleFrames) pictures.emplace(pelmora::assets::FileOf(frame.pose), CutFrame(rifle, frame));
  for (auto& [name, image] : pictures) DitherGradients(image);

  std::error_code error;
  fs::create_directories(data, error);
  if (error) Fail(data.string() + ": " + error.message());
  for (const auto& [file, image] : pictures) WriteFile(data / file, EncodeBmp(image));
  WriteFile(data / pelmora::kShotSoundFile, EncodeWav(SynthesiseShot()));

  if (!contactSheet.empty()) pelmora::assets::WriteContactSheet(contactSheet, pictures);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: make_assets <svg folder> <data folder> [contact sheet.png]\n");
    return 1;
  }
  try {
    MakeAssets(argv[1], argv[2], argc == 4 ? fs::path(argv[3]) : fs::path());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_assets: %s\n", e.what());
    return 1;
  }
  return 0;
}
