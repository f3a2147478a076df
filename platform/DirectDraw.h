#pragma once
// The display layer: a small DirectDraw-7-shaped set of objects over SDL2, keeping the
// operation names and constant values the game is written against.
//
// The screen is emulated. Taking the display (SetDisplayMode) makes the game window a
// borderless desktop-fullscreen window; the primary surface is a frame-sized RGB565 image in
// memory, exactly what the player sees. Presenting copies the back buffer onto it, converts it
// into the window's pixel format in a streaming texture and shows it scaled with its aspect
// kept (black bars where the shapes differ), then waits for the display's next refresh: with
// vsync when the driver offers it, else on the clock. A frame identical to the one on screen
// reaches the primary but is not converted nor shown again.
// Every surface is RGB565: a colour whose channels are R >= 248, G >= 252 and B >= 248 becomes
// white, and white reads back as exactly 0xFFFFFF.
//
// Result codes: every operation that can fail returns an HRESULT; DD_OK is success. Failures
// in the frame path (blits, text, present) only return a code: they set no text and allocate
// nothing. Failures in creating things also leave a readable reason in LastError().
//
// Lifetime: the game window must outlive the DirectDraw7 bound to it and the primary surface;
// plain (off-screen) surfaces depend on nothing and may outlive both.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/GameState.h"
#include "game/TimesAndSizes.h"

struct SDL_Surface;

namespace pelmora {

struct TextPixels;

class GameWindow;
// What the window system calls a window handle: here, the game window itself.
using WindowHandle = GameWindow*;

namespace dd {

using HRESULT = std::uint32_t;

inline constexpr HRESULT DD_OK = 0;
// Presenting failed because the device was lost; it fails so until Restore() on the primary.
inline constexpr HRESULT DDERR_SURFACELOST = 0x887601C2;

// Our own failure codes (all have the top bit set, like every failure).
inline constexpr HRESULT ERR_NOTINSIDE = 0xA0E70001;         // a rectangle is not wholly inside its surface
inline constexpr HRESULT ERR_FILENOTFOUND = 0xA0E70002;      // a picture file cannot be opened
inline constexpr HRESULT ERR_BADFILE = 0xA0E70003;           // a picture file is not a readable BMP
inline constexpr HRESULT ERR_NODISPLAY = 0xA0E70004;         // no video device / window system
inline constexpr HRESULT ERR_UNSUPPORTEDMODE = 0xA0E70005;   // only the frame's size at 16 bits is offered
inline constexpr HRESULT ERR_NOCOOPERATIVELEVEL = 0xA0E70006;// SetCooperativeLevel has not bound a window
inline constexpr HRESULT ERR_INVALIDPARAMS = 0xA0E70007;     // a missing or inconsistent argument
inline constexpr HRESULT ERR_GENERIC = 0xA0E70008;           // anything else SDL refused

constexpr bool Failed(HRESULT result) { return (result & 0x80000000u) != 0; }

// SetCooperativeLevel flags: accepted, and they have no effect here (SetDisplayMode takes the display).
inline constexpr std::uint32_t DDSCL_FULLSCREEN = 1;
inline constexpr std::uint32_t DDSCL_ALLOWREBOOT = 2;
inline constexpr std::uint32_t DDSCL_EXCLUSIVE = 16;
// SurfaceDesc::flags: which parts of the description are valid.
inline constexpr std::uint32_t DDSD_CAPS = 1;
inline constexpr std::uint32_t DDSD_HEIGHT = 2;
inline constexpr std::uint32_t DDSD_WIDTH = 4;
// SurfaceDesc::caps.
inline constexpr std::uint32_t DDSCAPS_OFFSCREENPLAIN = 64;
inline constexpr std::uint32_t DDSCAPS_PRIMARYSURFACE = 512;
// SetColorKey flags.
inline constexpr std::uint32_t DDCKEY_SRCBLT = 8;
// BltFast flags.
inline constexpr std::uint32_t DDBLTFAST_SRCCOLORKEY = 1;
inline constexpr std::uint32_t DDBLTFAST_WAIT = 16;
// Blt flags: accepted, and they have no effect here (presenting waits for the display itself).
inline constexpr std::uint32_t DDBLT_WAIT = 0x1000000;

// The emulated screen, the only display mode offered: the game's frame, at 16 bits a pixel.
inline constexpr int kScreenWidth = kFrameWidth;
inline constexpr int kScreenHeight = kFrameHeight;
inline constexpr int kScreenBitsPerPixel = 16;
// "width x height x bits" of that mode, for messages.
inline std::string ScreenModeText() {
  return std::to_string(kScreenWidth) + " x " + std::to_string(kScreenHeight) + " x " +
         std::to_string(kScreenBitsPerPixel);
}

// Pixels [left, right) x [top, bottom).
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct SurfaceDesc {
  std::uint32_t flags = 0;  // DDSD_*: which of the fields below are valid
  std::uint32_t caps = 0;   // DDSCAPS_*
  int width = 0;
  int height = 0;
};

// A source colour key: pixels of this colour are left out of keyed blits. Only `low` is
// used (SDL keys one colour); the game always sets low == high.
struct ColorKey {
  Colour low = 0;
  Colour high = 0;
};

// The window's font: Times New Roman 36 points bold, as its metric twin Liberation Serif Bold
// looks unsmoothed, rendered by the build for the texts a frame can show (platform/TextPixels.h).
// It draws those texts and no other; it needs no file and cannot fail to load.
class Font {
 public:
  // The pixels of `utf8`; nullptr if the build rendered no such text. Allocates nothing.
  const TextPixels* Find(std::string_view utf8) const;
  // Whether DrawText can draw `utf8` in this font (empty text is drawn as nothing).
  bool CanDraw(std::string_view utf8) const;
};

class Screen;  // platform-internal: the window's emulated screen
class DirectDrawClipper;

class DirectDrawSurface7 {
 public:
  ~DirectDrawSurface7();
  DirectDrawSurface7(const DirectDrawSurface7&) = delete;
  DirectDrawSurface7& operator=(const DirectDrawSurface7&) = delete;

  int Width() const;
  int Height() const;
  bool IsPrimary() const { return screen_ != nullptr; }

  // Paints `rect` (nullptr = the whole surface) in `colour`. The rectangle is clipped to the surface.
  HRESULT BltColorFill(const Rect* rect, Colour colour);

  // Copies `srcRect` of `src` (nullptr = all of it) with its top-left corner at (x, y).
  // All or nothing: if that rectangle is not wholly inside this surface (any edge, negative
  // x or y included), nothing is drawn and ERR_NOTINSIDE is returned. With
  // DDBLTFAST_SRCCOLORKEY the source's colour-keyed pixels are left out. DDBLTFAST_WAIT is
  // accepted and changes nothing (blits never report "busy").
  HRESULT BltFast(int x, int y, DirectDrawSurface7& src, const Rect* srcRect, std::uint32_t flags);

  // Copies `srcRect` of `src` (nullptr = all) onto `dst` of this surface (nullptr = all),
  // scaling when the sizes differ, colour keys ignored; `flags` have no effect here. Onto the
  // primary surface this is the present: the result is clipped to the screen and shown; while
  // the device is lost it copies nothing and returns DDERR_SURFACELOST, until Restore().
  // Presenting the whole of a surface set to SetDiscardOnPresent onto the whole primary
  // exchanges their pixels instead of copying: the primary then holds the frame, and that
  // surface the frame shown before.
  HRESULT Blt(const Rect* dst, DirectDrawSurface7& src, const Rect* srcRect, std::uint32_t flags);

  // For a back buffer whose every frame is drawn whole, never onto what it held before: its
  // pixels may go to the primary when presented, and it gets the primary's old ones back.
  void SetDiscardOnPresent(bool discard) { discardOnPresent_ = discard; }

  // Sets the source colour key (flags must hold DDCKEY_SRCBLT). A keyed off-screen surface is
  // run-length encoded for fast keyed blits, and keeps its plain pixels beside the encoding:
  // unkeyed copies of it and GetPixel read those, without decoding anything.
  HRESULT SetColorKey(std::uint32_t flags, const ColorKey& key);

  // Text style and text. DrawText draws UTF-8 text in the fore colour with the font set by
  // SetFont, its box's top-left corner at (x, y), clipped to the surface. Transparent (the
  // default): only the letters are drawn; opaque: the rest of the box is white. ERR_GENERIC
  // for a text the font cannot draw, which draws nothing. Allocates nothing.
  // atCurrentPosition is accepted and has no effect here: text always stands at (x, y).
  void SetFontTransparency(bool transparent) { fontTransparent_ = transparent; }
  void SetForeColor(Colour colour) { foreColour_ = colour; }
  void SetFont(const Font& font) { font_ = &font; }
  HRESULT DrawText(int x, int y, std::string_view utf8, bool atCurrentPosition);

  // Recreates what a lost device took (primary only: the renderer and its texture). DD_OK
  // on a surface that was never lost.
  HRESULT Restore();

  // Accepted, and has no effect here: see DirectDrawClipper.
  HRESULT SetClipper(DirectDrawClipper& clipper);

  // The colour of a pixel, 8 bits a channel (red in the low byte; white exactly 0xFFFFFF).
  // kInvalidColour outside the surface. For tests and the window's read-back.
  Colour GetPixel(int x, int y) const;

  SDL_Surface* sdl() const { return surface_; }  // platform-internal

 private:
  friend class DirectDraw7;
  DirectDrawSurface7(SDL_Surface* surface, Screen* screen);
  DirectDrawSurface7(SDL_Surface* surface, std::unique_ptr<std::uint16_t[]> pixels);
  void Written();

  SDL_Surface* surface_;  // owned, except the primary's, which its Screen owns
  Screen* screen_;        // non-null for the primary surface only
  // An off-screen surface's RGB565 pixels, under surface_. SDL never frees or moves pixels it
  // was given, so a run-length encoded sprite keeps them plain beside its encoding.
  std::unique_ptr<std::uint16_t[]> pixels_;
  bool discardOnPresent_ = false;
  const Font* font_ = nullptr;
  Colour foreColour_ = 0;
  bool fontTransparent_ = true;
};

// What GetPixel and ReadPixel return for a point outside: not a colour (white is 0xFFFFFF).
inline constexpr Colour kInvalidColour = 0xFFFFFFFF;

// Accepted, and has no effect here: the window always covers the emulated screen, and every
// present is clipped to that screen. SetHWnd only refuses a missing window.
class DirectDrawClipper {
 public:
  HRESULT SetHWnd(std::uint32_t flags, WindowHandle window);
};

class DirectDraw7 {
 public:
  ~DirectDraw7();  // gives the display back (RestoreDisplayMode) if it still holds it
  DirectDraw7(const DirectDraw7&) = delete;
  DirectDraw7& operator=(const DirectDraw7&) = delete;

  // Binds the display to the game window; the window must be loaded (hWnd() non-null).
  HRESULT SetCooperativeLevel(WindowHandle window, std::uint32_t flags);

  // Takes the display: only kScreenWidth x kScreenHeight x 16 (refresh rate 0 = default,
  // flags 0) is offered.
  // The window becomes desktop-fullscreen at (0, 0), a renderer (vsync when offered) with a
  // logical size of the frame shows the primary surface letterboxed, and mouse positions come
  // in frame coordinates from then on.
  HRESULT SetDisplayMode(int width, int height, int bitsPerPixel, int refreshRate, std::uint32_t flags);

  // Gives the display back: leaves full screen, releases the pointer, hides the window and
  // drops the renderer. Safe at any point, before SetDisplayMode too, and any number of times.
  HRESULT RestoreDisplayMode();

  // DDSCAPS_PRIMARYSURFACE: the emulated screen (needs SetDisplayMode first; one at a time).
  // DDSCAPS_OFFSCREENPLAIN with DDSD_WIDTH | DDSD_HEIGHT: a black RGB565 surface of that size.
  HRESULT CreateSurface(const SurfaceDesc& desc, std::unique_ptr<DirectDrawSurface7>& surface);

  // Loads a BMP file by bare name from the current folder into an RGB565 surface of the
  // picture's own size, and fills desc with that size (a size already in desc has no effect
  // here). ERR_FILENOTFOUND or ERR_BADFILE on failure, with LastError() naming the file and
  // the cause.
  HRESULT CreateSurfaceFromFile(std::string_view bareFileName, SurfaceDesc& desc,
                                std::unique_ptr<DirectDrawSurface7>& surface);

  HRESULT CreateClipper(std::uint32_t flags, std::unique_ptr<DirectDrawClipper>& clipper);

  // The reason for the most recent failure of the calls above, one line.
  const std::string& LastError() const { return lastError_; }

 private:
  friend class DirectX7;
  DirectDraw7();
  HRESULT Fail(HRESULT code, std::string reason);

  GameWindow* window_ = nullptr;
  bool videoInit_ = false;  // holds a reference on SDL's video subsystem
  std::string lastError_;
};

class DirectX7 {
 public:
  // Makes the display object; driverGuid "" is the default (and only) driver. ERR_NODISPLAY
  // when SDL has no video device, with the reason in LastError().
  HRESULT DirectDrawCreate(std::string_view driverGuid, std::unique_ptr<DirectDraw7>& directDraw);

  // The window's rectangle in screen coordinates: (0, 0, kScreenWidth, kScreenHeight) once the display is
  // taken (the window covers the emulated screen); before that, the real window's place.
  HRESULT GetWindowRect(WindowHandle window, Rect& rect);

  const std::string& LastError() const { return lastError_; }

 private:
  std::string lastError_;
};

}  // namespace dd
}  // namespace pelmora
