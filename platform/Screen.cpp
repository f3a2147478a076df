#include "platform/Screen.h"

#include <SDL.h>

namespace pelmora::dd {

Screen::Screen(SDL_Window* window) : window_(window) {}
Screen::~Screen() = default;
HRESULT Screen::Take(std::string& error) { error = "not yet"; return ERR_GENERIC; }
void Screen::GiveBack() {}
HRESULT Screen::Present() { return ERR_GENERIC; }
HRESULT Screen::Restore() { return ERR_GENERIC; }
Colour Screen::ReadPixel(int, int) const { return kInvalidColour; }
HRESULT Screen::CreateRenderer(std::string&) { return ERR_GENERIC; }
void Screen::DestroyRenderer() {}
Colour ReadRgb565(const SDL_Surface*, int, int) { return kInvalidColour; }

}  // namespace pelmora::dd
