// On the desktop SDL's renderer shows the frame: converted straight into a streaming texture's
// locked pixels in the window's own format (only the part that changed), then scaled to the
// real screen with its shape kept, black bars where the shapes differ, with vsync where the
// driver offers it.
#include "platform/FrameOutput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/DirectDraw.h"
#include "platform/FrameConversion.h"
#include "platform/RendererChoice.h"

namespace pelmora::dd {
namespace {

// The window's own pixel format if the renderer takes it for textures, else its first one:
// converting the frame into the window's format ourselves keeps the renderer's scaling
// on its fast path.
std::uint32_t ChooseTextureFormat(SDL_Renderer* renderer, SDL_Window* window) {
  const std::uint32_t windowFormat = SDL_GetWindowPixelFormat(window);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.num_texture_formats == 0) return windowFormat;
  for (std::uint32_t i = 0; i < info.num_texture_formats; ++i) {
    if (info.texture_formats[i] == windowFormat) return windowFormat;
  }
  return info.texture_formats[0];
}

class RendererOutput final : public FrameOutput {
 public:
  explicit RendererOutput(SDL_Window* window) : window_(window) {}
  ~RendererOutput() override;

  bool Make(std::string& error);
  bool Show(const SDL_Surface& frame, const SDL_Rect& changed) override;
  bool WaitsForDisplay() const override { return rendererWaits_; }

 private:
  bool MakeTextureView();
  bool UpdateScaling(int outputW, int outputH);

  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Surface* textureView_ = nullptr;  // the texture's pixels while locked, in its format
  std::uint32_t textureFormat_ = 0;
  bool fastConversion_ = false;  // Convert565To8888 gives what SDL would into textureFormat_
  bool softwareRenderer_ = false;
  bool rendererWaits_ = false;  // the renderer's present waits for the display (vsync)
  Scaling scaling_;
  SDL_Texture* wholeScaled_ = nullptr;  // the sharp path's whole-multiple texture
};

bool RendererOutput::Make(std::string& error) {
  // Hardware when the machine has it; otherwise, or when it fails, SDL's software renderer.
  // No renderer is made only to be looked at and dropped.
  renderer_ = PreferAcceleratedRenderer() ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    error = std::string("cannot draw into the game window: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info;
  const bool known = SDL_GetRendererInfo(renderer_, &info) == 0;
  softwareRenderer_ = !known || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  rendererWaits_ = known && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  textureFormat_ = ChooseTextureFormat(renderer_, window_);
  texture_ = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                               kScreenHeight);
  if (texture_ == nullptr || SDL_RenderSetLogicalSize(renderer_, kScreenWidth, kScreenHeight) != 0 ||
      !MakeTextureView()) {
    error = "cannot show the " + ScreenModeText() + " screen: " + SDL_GetError();
    return false;
  }
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  fastConversion_ = ConversionMatchesSdl(textureFormat_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);  // the letterbox bars
  return true;
}

// A surface header over the texture's locked pixels, made once: converting the frame is then
// a blit between two fixed surfaces, which reuses its blit map and allocates nothing.
bool RendererOutput::MakeTextureView() {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
  SDL_UnlockTexture(texture_);
  textureView_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels, kScreenWidth, kScreenHeight,
                                                    SDL_BITSPERPIXEL(textureFormat_), pitch, textureFormat_);
  return textureView_ != nullptr;
}

RendererOutput::~RendererOutput() {
  if (textureView_ != nullptr) SDL_FreeSurface(textureView_);
  if (wholeScaled_ != nullptr) SDL_DestroyTexture(wholeScaled_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
}

bool RendererOutput::Show(const SDL_Surface& frame, const SDL_Rect& changed) {
  // The texture still holds the frame shown last, outside what changed since.
  const SDL_Rect part = fastConversion_ ? changed : SDL_Rect{0, 0, kScreenWidth, kScreenHeight};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, &part, &pixels, &pitch) != 0) return false;
  int converted = 0;
  if (fastConversion_) {
    const auto* from = static_cast<const std::uint8_t*>(frame.pixels) + part.y * frame.pitch + part.x * 2;
    Convert565To8888(from, frame.pitch, pixels, pitch, part.w, part.h);
  } else {
    textureView_->pixels = pixels;  // the locked memory may move between locks; the pitch does not
    textureView_->pitch = pitch;
    converted = SDL_BlitSurface(const_cast<SDL_Surface*>(&frame), nullptr, textureView_, nullptr);
  }
  SDL_UnlockTexture(texture_);
  // The frame covers the whole output unless the real screen's shape leaves bars to clear.
  int outputW = 0, outputH = 0;
  const bool sized = SDL_GetRendererOutputSize(renderer_, &outputW, &outputH) == 0;
  const bool bars = !sized || outputW != kScreenWidth || outputH != kScreenHeight;
  const bool sharp = sized && UpdateScaling(outputW, outputH);
  bool failed = converted != 0;
  if (!failed && sharp) {
    failed = SDL_SetRenderTarget(renderer_, wholeScaled_) != 0 || SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0;
    failed = SDL_SetRenderTarget(renderer_, nullptr) != 0 || failed;
  }
  if (failed || (bars && SDL_RenderClear(renderer_) != 0) ||
      SDL_RenderCopy(renderer_, sharp ? wholeScaled_ : texture_, nullptr, nullptr) != 0) {
    return false;
  }
  SDL_RenderPresent(renderer_);
  return true;
}

// Keeps the scaling and its texture fitting the output; true when the frame goes sharp.
// Where the texture cannot be made, the frame goes nearest, as on a renderer without targets.
bool RendererOutput::UpdateScaling(int outputW, int outputH) {
  const Scaling wanted = ChooseScaling(outputW, outputH, softwareRenderer_);
  if (wanted.wholeFactor == scaling_.wholeFactor) return scaling_.wholeFactor != 0;
  if (wholeScaled_ != nullptr) SDL_DestroyTexture(wholeScaled_);
  wholeScaled_ = nullptr;
  scaling_ = {};
  if (wanted.wholeFactor == 0) return false;
  wholeScaled_ = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_TARGET, kScreenWidth * wanted.wholeFactor,
                                   kScreenHeight * wanted.wholeFactor);
  if (wholeScaled_ == nullptr) return false;
  SDL_SetTextureBlendMode(wholeScaled_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  SDL_SetTextureScaleMode(wholeScaled_, SDL_ScaleModeLinear);
  scaling_ = wanted;
  return true;
}

}  // namespace

Scaling ChooseScaling(int outputW, int outputH, bool softwareRenderer) {
  if (softwareRenderer || outputW <= 0 || outputH <= 0) return {};
  const int factor = std::min(outputW / kScreenWidth, outputH / kScreenHeight);
  if (factor < 2) return {};
  // The frame is as wide as the output when the output is the narrower shape, else as high.
  const bool widthBound = static_cast<long long>(outputW) * kScreenHeight <= static_cast<long long>(outputH) * kScreenWidth;
  const bool whole = widthBound ? outputW == factor * kScreenWidth : outputH == factor * kScreenHeight;
  if (whole) return {};
  return {factor};
}

std::unique_ptr<FrameOutput> FrameOutput::Make(SDL_Window* window, std::string& error) {
  auto output = std::make_unique<RendererOutput>(window);
  if (!output->Make(error)) return nullptr;
  return output;
}

}  // namespace pelmora::dd
