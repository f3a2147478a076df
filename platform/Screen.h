#pragma once
// Platform-internal: the emulated 1024 x 768 RGB565 screen of the game window, and the
// renderer that shows it on the real one. The game window owns it; the display layer drives it.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/DirectDraw.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace pelmora::dd {

class Screen {
 public:
  // The primary pixels exist from the start (black), so reading them is always safe.
  // Check Valid(): false only when SDL could not make the 1024 x 768 surface.
  explicit Screen(SDL_Window* window);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  bool Valid() const { return primary_ != nullptr; }

  // Takes the display: desktop-fullscreen window at (0, 0), renderer with vsync when offered,
  // logical size 1024 x 768, streaming texture in the window's pixel format.
  HRESULT Take(std::string& error);
  // Gives the display back; safe at any time, any number of times.
  void GiveBack();
  bool Taken() const { return taken_; }

  // Shows the primary pixels. DDERR_SURFACELOST while lost (and when an upload fails, which
  // marks it lost). DD_OK without showing anything while the display is not taken.
  HRESULT Present();
  // A lost device: presenting fails until Restore() recreates the renderer and texture.
  void MarkLost() { lost_ = true; }
  bool Lost() const { return lost_; }
  HRESULT Restore();

  // Makes `frame`'s pixels the primary's and gives `frame` the primary's old ones, with their
  // owners: a present without a copy. `frame` is 1024 x 768 RGB565 over `framePixels`.
  void ExchangePixels(SDL_Surface& frame, std::unique_ptr<std::uint16_t[]>& framePixels);

  SDL_Surface* primary() const { return primary_; }
  Colour ReadPixel(int x, int y) const;

  // One primary DirectDrawSurface7 at a time may stand for these pixels.
  bool primaryClaimed = false;

 private:
  HRESULT CreateRenderer(std::string& error);
  void DestroyRenderer();
  bool MakeTextureView();

  SDL_Window* window_;
  std::unique_ptr<std::uint16_t[]> primaryPixels_;  // under primary_, which SDL never frees
  SDL_Surface* primary_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Surface* textureView_ = nullptr;  // the texture's pixels while locked, in its format
  std::uint32_t textureFormat_ = 0;
  bool fastConversion_ = false;  // Convert565To8888 gives what SDL would into textureFormat_
  bool taken_ = false;
  bool lost_ = false;
};

// The colour of a pixel of an RGB565 surface, expanded to 8 bits a channel.
Colour ReadRgb565(const SDL_Surface* surface, int x, int y);

}  // namespace pelmora::dd
