#pragma once
// Shared helpers of the platform tests: a temporary current folder, BMP and WAV fixtures
// written on the spot, a window whose events are recorded, and the display taken on it.

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/Display.h"
#include "platform/Clock.h"
#include "platform/DirectDraw.h"
#include "platform/GameWindow.h"

namespace pelmora::testing {

// A fresh empty folder made current for the fixture's life; the old current folder and
// nothing of the new one remain afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// Writes a 24-bit BMP of w x h pixels whose colour at (x, y) is pixel(x, y) (red in the low byte).
void WriteBmp(const std::string& name, int w, int h, const std::function<Colour(int x, int y)>& pixel);
// Writes a file with exactly these bytes.
void WriteBytes(const std::string& name, const std::vector<unsigned char>& bytes);
// Writes a short 16-bit mono PCM WAV (a click).
void WriteWav(const std::string& name);

// Records every event the window delivers, one line each ("move 3 4", "down 1 0 3 4",
// "key 27", "gibier", "viseur", "load", "unload").
class RecordingEvents : public WindowEvents {
 public:
  void OnLoad() override { Note("load"); }
  void OnUnload() override;
  void OnKeyPress(int charCode) override { Note("key " + std::to_string(charCode)); }
  void OnMouseMove(int x, int y) override;
  void OnMouseDown(int button, int shift, int x, int y) override;
  void OnGibierTick() override { Note("gibier"); }
  void OnViseurTick() override { Note("viseur"); }

  std::vector<std::string> log;
  int delivered = 0;                  // events delivered, recorded or not
  bool record = true;                 // false: only count (records allocate)
  GameWindow* endOnUnload = nullptr;  // when set, unloading ends the program like ShutDown

 private:
  template <typename Text>
  void Note(Text&& line) {
    ++delivered;
    if (record) log.push_back(std::string(line));
  }
};

// The window loaded on a hand-driven clock, and the display taken on it as start-up takes it
// (Display::Open: display object, cooperative level, 1024 x 768 x 16, primary, back buffer,
// clipper), without the sprites; its back buffer keeps its pixels when presented.
struct DisplayRig {
  DisplayRig();

  // Fills the back buffer with `colour` and presents it; the present's result.
  dd::HRESULT PresentFilled(Colour colour);

  ManualClock clock;
  RecordingEvents events;
  GameWindow window{clock, events};
  Display display;
  std::unique_ptr<dd::DirectDraw7>& draw = display.directDraw;
  std::unique_ptr<dd::DirectDrawSurface7>& primary = display.primary;
  std::unique_ptr<dd::DirectDrawSurface7>& back = display.backBuffer;
};

// Pushes a synthetic event, as the dummy video driver accepts.
void PushMotion(int x, int y);
void PushButton(Uint8 button, int x, int y);
void PushKey(SDL_Keycode key);
void PushWindowEvent(SDL_WindowEventID id, SDL_Window* window);
void PushType(Uint32 type);

// Colour helpers.
constexpr Colour Rgb(int r, int g, int b) {
  return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}
constexpr int Red(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int Green(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int Blue(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

}  // namespace pelmora::testing
