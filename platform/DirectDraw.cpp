#include "platform/DirectDraw.h"

#include <SDL.h>

#include "platform/GameWindow.h"
#include "platform/Screen.h"

namespace pelmora::dd {

DirectDrawSurface7::DirectDrawSurface7(SDL_Surface* surface, Screen* screen) : surface_(surface), screen_(screen) {}
DirectDrawSurface7::~DirectDrawSurface7() = default;
int DirectDrawSurface7::Width() const { return 0; }
int DirectDrawSurface7::Height() const { return 0; }
HRESULT DirectDrawSurface7::BltColorFill(const Rect*, Colour) { return ERR_GENERIC; }
HRESULT DirectDrawSurface7::BltFast(int, int, DirectDrawSurface7&, const Rect*, std::uint32_t) { return ERR_GENERIC; }
HRESULT DirectDrawSurface7::Blt(const Rect*, DirectDrawSurface7&, const Rect*, std::uint32_t) { return ERR_GENERIC; }
HRESULT DirectDrawSurface7::SetColorKey(std::uint32_t, const ColorKey&) { return ERR_GENERIC; }
HRESULT DirectDrawSurface7::DrawText(int, int, std::string_view, bool) { return ERR_GENERIC; }
HRESULT DirectDrawSurface7::Restore() { return ERR_GENERIC; }
HRESULT DirectDrawSurface7::SetClipper(DirectDrawClipper& clipper) { clipper_ = &clipper; return DD_OK; }
Colour DirectDrawSurface7::GetPixel(int, int) const { return kInvalidColour; }

HRESULT DirectDrawClipper::SetHWnd(std::uint32_t, WindowHandle window) { window_ = window; return DD_OK; }

DirectDraw7::DirectDraw7() = default;
DirectDraw7::~DirectDraw7() = default;
HRESULT DirectDraw7::SetCooperativeLevel(WindowHandle window, std::uint32_t) { window_ = window; return DD_OK; }
HRESULT DirectDraw7::SetDisplayMode(int, int, int, int, std::uint32_t) { return ERR_GENERIC; }
HRESULT DirectDraw7::RestoreDisplayMode() { return DD_OK; }
HRESULT DirectDraw7::CreateSurface(const SurfaceDesc&, std::unique_ptr<DirectDrawSurface7>&) { return ERR_GENERIC; }
HRESULT DirectDraw7::CreateSurfaceFromFile(std::string_view, SurfaceDesc&, std::unique_ptr<DirectDrawSurface7>&) { return ERR_GENERIC; }
HRESULT DirectDraw7::CreateClipper(std::uint32_t, std::unique_ptr<DirectDrawClipper>& clipper) { clipper = std::make_unique<DirectDrawClipper>(); return DD_OK; }
HRESULT DirectDraw7::Fail(HRESULT code, std::string reason) { lastError_ = std::move(reason); return code; }

HRESULT DirectX7::DirectDrawCreate(std::string_view, std::unique_ptr<DirectDraw7>& directDraw) {
  directDraw.reset(new DirectDraw7());
  return DD_OK;
}
HRESULT DirectX7::GetWindowRect(WindowHandle, Rect& rect) { rect = {0, 0, kScreenWidth, kScreenHeight}; return DD_OK; }

}  // namespace pelmora::dd
