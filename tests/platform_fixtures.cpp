#include "platform_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <random>

namespace pelmora::testing {

TempFolder::TempFolder() : previous_(std::filesystem::current_path()) {
  static std::atomic<int> counter{0};
  std::random_device seed;
  path_ = std::filesystem::temp_directory_path() /
          ("pelmora-platform-" + std::to_string(seed()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
  std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void WriteBmp(const std::string& name, int w, int h, const std::function<Colour(int x, int y)>& pixel) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < w; ++x) {
      const Colour c = pixel(x, y);
      row[3 * x] = static_cast<std::uint8_t>(Red(c));
      row[3 * x + 1] = static_cast<std::uint8_t>(Green(c));
      row[3 * x + 2] = static_cast<std::uint8_t>(Blue(c));
    }
  }
  ASSERT_EQ(SDL_SaveBMP(surface, name.c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(surface);
}

void WriteBytes(const std::string& name, const std::vector<unsigned char>& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteWav(const std::string& name) {
  constexpr std::uint32_t kRate = 22050, kSamples = 2205;  // 0.1 s
  std::vector<unsigned char> bytes;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  auto put16 = [&](std::uint16_t v) {
    bytes.push_back(static_cast<unsigned char>(v));
    bytes.push_back(static_cast<unsigned char>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(t[i]));
  };
  tag("RIFF");
  put32(36 + kSamples * 2);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(kRate);
  put32(kRate * 2);
  put16(2);
  put16(16);
  tag("data");
  put32(kSamples * 2);
  for (std::uint32_t i = 0; i < kSamples; ++i) put16(static_cast<std::uint16_t>(i % 50 < 25 ? 8000 : -8000));
  WriteBytes(name, bytes);
}

void RecordingEvents::OnUnload() {
  Note("unload");
  if (endOnUnload != nullptr) endOnUnload->EndProgram();
}

void RecordingEvents::OnMouseMove(int x, int y) {
  if (!record) {
    ++delivered;
    return;
  }
  Note("move " + std::to_string(x) + " " + std::to_string(y));
}

void RecordingEvents::OnMouseDown(int button, int shift, int x, int y) {
  if (!record) {
    ++delivered;
    return;
  }
  Note("down " + std::to_string(button) + " " + std::to_string(shift) + " " + std::to_string(x) + " " +
                std::to_string(y));
}

DisplayRig::DisplayRig() {
  Display::Failure failure;
  if (!display.Open(window, nullptr, failure)) {
    ADD_FAILURE() << failure.what << ": " << failure.reason;
    return;
  }
  // These tests draw onto what the back buffer already holds, so it keeps its pixels when presented.
  back->SetDiscardOnPresent(false);
}

dd::HRESULT DisplayRig::PresentFilled(Colour colour) {
  back->BltColorFill(nullptr, colour);
  dd::Rect client;
  GetClientRect(&window, client);
  return primary->Blt(&client, *back, nullptr, dd::DDBLT_WAIT);
}

namespace {
void Push(SDL_Event& event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
}  // namespace

void PushMotion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  Push(event);
}

void PushButton(Uint8 button, int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = button;
  event.button.state = SDL_PRESSED;
  event.button.x = x;
  event.button.y = y;
  Push(event);
}

void PushKey(SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key;
  Push(event);
}

void PushWindowEvent(SDL_WindowEventID id, SDL_Window* window) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = static_cast<Uint8>(id);
  event.window.windowID = SDL_GetWindowID(window);
  Push(event);
}

void PushType(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  Push(event);
}

}  // namespace pelmora::testing
