// ComposeFrame in the browser's WebAssembly, next to what moving one frame's pixels costs there:
// a memcpy of the frame's 2-byte pixels, measured in the same page and the same run. Built for the
// browser only; `scripts/web.sh bench` runs it in headless Chromium, on the site's data package,
// with SDL's dummy video and audio drivers. The frame measured is the training program's
// ordinary frame after a miss: the deer, the impact mark, "Raté", the crosshair, the held
// rifle and six cartridges.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "display/ComposeFrame.h"
#include "display/Display.h"
#include "game/Rules.h"

namespace pelmora {
namespace {

constexpr std::size_t kFramePixels = static_cast<std::size_t>(dd::kScreenWidth) * dd::kScreenHeight;

struct Rig {
  ManualClock clock;
  WindowEvents events;
  GameWindow window{clock, events};
  SpriteSet sprites;
  Display display;
  GameState ordinary;
};
Rig* rig = nullptr;

void Floor(benchmark::State& state) {
  std::vector<std::uint16_t> from(kFramePixels, 0x1234), to(kFramePixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kFramePixels * sizeof(std::uint16_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

void Compose(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComposeFrame(rig->ordinary, *rig->display.backBuffer, rig->sprites, rig->window.font()));
  }
}

// The ratio the goal is about, from the table's own figures.
class Reporter final : public benchmark::ConsoleReporter {
 public:
  Reporter() : ConsoleReporter(OO_Tabular) {}  // no colours: the page's console shows them as codes
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name.empty() || run.aggregate_name == "median") {
        medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Summary() const {
    const auto floor = medians_.find("floor/memcpy_frame");
    const auto compose = medians_.find("ComposeFrame/ordinary");
    if (floor == medians_.end() || compose == medians_.end() || floor->second <= 0) return;
    std::printf("ComposeFrame/ordinary = %.2f x floor/memcpy_frame in wasm (goal <= 2)\n", compose->second / floor->second);
  }

 private:
  std::map<std::string, double> medians_;
};

}  // namespace
}  // namespace pelmora

int main(int argc, char** argv) {
  using namespace pelmora;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  benchmark::Initialize(&argc, argv);
  static Rig shared;
  Display::Failure failure;
  if (!shared.display.Open(shared.window, &shared.sprites, failure)) {
    std::printf("page_compose_bench: %s %s\n", failure.what.c_str(), failure.reason.c_str());
    return 1;
  }
  InitGameState(shared.ordinary, true);
  GameState& frame = shared.ordinary;
  frame.titleVisible = false;
  frame.roaming = false;
  frame.target = kDeer;
  frame.aimX = 300, frame.aimY = 300;
  frame.swayX = 3, frame.swayY = -2;
  frame.impactX = 420, frame.impactY = 250;
  frame.impactVisible = true;
  frame.message = text::kMiss;
  rig = &shared;
  benchmark::RegisterBenchmark("floor/memcpy_frame", Floor)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ComposeFrame/ordinary", Compose)->Unit(benchmark::kMicrosecond);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summary();
  benchmark::Shutdown();
  return 0;
}
