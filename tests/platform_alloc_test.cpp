// Once running, a frame allocates nothing: colour fill, keyed blits (fitting or not), text,
// present, the event pump with input and ticks, and reading the window back.
// Counts every allocation of the process (heap_counter.h): C++, SDL and the libraries under it.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "heap_counter.h"
#include "platform_fixtures.h"

namespace pelmora::test {
namespace {

using namespace dd;

// The counter itself sees both kinds of allocation the frames could make, so that a count of
// zero below means something (each system counts its own way).
TEST(Allocation, TheCounterSeesOperatorNewAndSdlMalloc) {
  [[maybe_unused]] static void* volatile kept = nullptr;  // keeps the compiler from leaving the allocations out
  pelmora::test::ResetHeapCount();
  pelmora::test::StartHeapCount();
  int* number = new int(7);
  kept = number;
  pelmora::test::StopHeapCount();
  EXPECT_GE(pelmora::test::HeapAllocations(), 1) << "operator new";
  pelmora::test::ResetHeapCount();
  pelmora::test::StartHeapCount();
  void* block = SDL_malloc(64);
  kept = block;
  pelmora::test::StopHeapCount();
  EXPECT_GE(pelmora::test::HeapAllocations(), 1) << "SDL_malloc";
  delete number;
  SDL_free(block);
  kept = nullptr;
}

TEST(Allocation, SteadyStateFramesAllocateNothing) {
  DisplayRig rig;
  ASSERT_NE(rig.primary, nullptr);
  std::unique_ptr<DirectDrawSurface7> sprite;
  ASSERT_EQ(rig.draw->CreateSurface(SurfaceDesc{DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 64, 48},
                                    sprite),
            DD_OK);
  sprite->BltColorFill(nullptr, kWhite);
  const Rect body{8, 8, 56, 40};
  sprite->BltColorFill(&body, Rgb(120, 60, 30));
  sprite->SetColorKey(DDCKEY_SRCBLT, ColorKey{kWhite, kWhite});
  rig.window.Show();
  rig.events.record = false;

  Rect client;
  GetClientRect(&rig.window, client);
  std::int64_t colourSum = 0;  // 64 bits on every system: long has 32 on Windows
  auto frame = [&](int i) {
    rig.back->BltColorFill(nullptr, kWhite);
    rig.back->BltFast(i % 900, 300, *sprite, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    rig.back->BltFast(1000, 300, *sprite, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);  // does not fit
    rig.back->BltFast(-5, -5, *sprite, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    rig.back->SetFontTransparency(true);
    rig.back->SetForeColor(kRed);
    rig.back->SetFont(rig.window.font());
    rig.back->DrawText(10, 0, i % 2 == 0 ? text::kMiss : text::kHit, false);
    rig.back->DrawText(10, 0, text::kTrophies, false);
    rig.back->DrawText(10, 0, text::kNone, false);
    rig.primary->Blt(&client, *rig.back, nullptr, DDBLT_WAIT);
    PushMotion(i % 1024, 400);
    PushButton(SDL_BUTTON_LEFT, i % 1024, 400);
    rig.clock.Advance(150);
    rig.window.DoEvents();
    colourSum += rig.window.ReadPixel(1022, 766) + rig.window.ReadPixel(1, 1);
  };
  for (int i = 0; i < 50; ++i) frame(i);  // warm up: caches, blit maps, the event queue
  pelmora::test::ResetHeapCount();
  pelmora::test::StartHeapCount();
  for (int i = 50; i < 250; ++i) frame(i);
  pelmora::test::StopHeapCount();
  EXPECT_EQ(pelmora::test::HeapAllocations(), 0);
  EXPECT_GT(colourSum, 0);
  EXPECT_GT(rig.events.delivered, 400);  // the pump did deliver the input and the ticks
}

}  // namespace
}  // namespace pelmora::test
