// What each frame of the running game costs, next to what moving one frame's pixels must
// cost: a memcpy of 1024 x 768 x 2 bytes, measured in the same run. On the built pictures and
// the real display layer, with SDL's dummy video and audio drivers.
//
// After Google Benchmark's own table it prints a summary: each measure as time per frame, as
// a multiple of the floor, and as heap allocations per frame; then the start-up time to the
// first presented frame and the goals. The frames measured:
//   ordinary      the training program after a miss: title off, the deer, the impact mark,
//                 the crosshair, the rifle, six cartridges and "Raté" (every layer of a
//                 playing frame; after "Touché" the animal would be hidden)
//   ordinary_hit  the same after a hit: "Touché", the deer hidden
//   shot          the shot frame: white, the deer, six cartridges
//   trophy_board  the game over with every row of the board as full as the screen allows
//
// Runs from the folder of built pictures when started there, else from the one the build
// wrote (PELMORA_BENCH_DATA_DIR).

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "display/ComposeFrame.h"
#include "display/Game.h"
#include "display/SpriteSet.h"
#include "platform/Clock.h"
#include "platform/DirectDraw.h"
#include "platform/GameWindow.h"
#include "heap_counter.h"

namespace pelmora::bench {
namespace {

using Stopwatch = std::chrono::steady_clock;

constexpr std::size_t kFramePixels = static_cast<std::size_t>(dd::kScreenWidth) * dd::kScreenHeight;

// Goals, as multiples of the floor and in milliseconds.
constexpr double kComposeOrdinaryGoal = 2.0;
constexpr double kWholeIterationGoal = 8.0;
constexpr double kStartUpGoalMs = 60.0;

// The script that brings the training program to its ordinary frame.
constexpr std::uint64_t kFirstSpawnMs = 10000;  // tmrGibier's first tick
constexpr std::uint64_t kFastTickMs = 300;      // tmrViseur's period
constexpr Point kAim = {300, 200};              // in the sky, far from the deer: a miss

constexpr std::uint32_t kCooperativeLevel = dd::DDSCL_FULLSCREEN | dd::DDSCL_ALLOWREBOOT | dd::DDSCL_EXCLUSIVE;
constexpr dd::Rect kWholeScreen = {0, 0, dd::kScreenWidth, dd::kScreenHeight};

// Trophy board: picture j (from 1) of a row stands at x = kTrophySpacingX * j - kTrophyIndentX.
constexpr int kTrophySpacingX = 40;
constexpr int kTrophyIndentX = 30;

double Milliseconds(Stopwatch::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Processor time used by the whole process so far, milliseconds.
double ProcessCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Heap allocations of the whole process since the count started in Run().
std::uint64_t Allocations() { return static_cast<std::uint64_t>(test::HeapAllocations()); }

// Heap allocations per frame over the timed loop of `state`.
void ReportAllocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(Allocations() - before), benchmark::Counter::kAvgIterations);
}

void PushMotion(Point to) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = to.x;
  event.motion.y = to.y;
  SDL_PushEvent(&event);
}

void PushPress(Uint8 button, Point at) {
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = button;
  event.button.state = SDL_PRESSED;
  event.button.x = at.x;
  event.button.y = at.y;
  SDL_PushEvent(&event);
}

// The training program on a hand-driven clock, from its start to its ordinary frame after a
// miss. The clock then stands still, so its loop iterates with no event and no tick.
class DrivenGame {
 public:
  // Start-up to the first presented frame; false with the reason when it fails.
  bool StartAndPresent(std::string& failure) {
    if (!game_.Start()) {
      failure = "the game did not start (see the line above)";
      return false;
    }
    if (!game_.RunIteration()) {
      failure = "the first iteration ended the loop";
      return false;
    }
    return true;
  }

  // The deer comes, the rifle is aimed at the sky, held and fired; the next fast tick scores
  // the miss.
  bool PlayToOrdinaryFrame(std::string& failure) {
    clock_.Set(kFirstSpawnMs);
    game_.RunIteration();
    PushMotion(kAim);
    game_.RunIteration();
    PushPress(SDL_BUTTON_RIGHT, kAim);
    PushPress(SDL_BUTTON_LEFT, kAim);
    game_.RunIteration();  // delivers the shot
    game_.RunIteration();  // presents the shot frame and samples it
    clock_.Advance(kFastTickMs);
    game_.RunIteration();  // scores the miss
    const GameState& s = game_.state();
    if (s.target != kDeer || s.message != text::kMiss || !s.impactVisible || s.titleVisible || s.shotPending ||
        s.roaming || s.ammo != kStartAmmo || s.gameOver) {
      failure = "the scripted game did not reach its ordinary frame after a miss";
      return false;
    }
    return true;
  }

  Game& game() { return game_; }

 private:
  ManualClock clock_;
  Game game_{true, clock_};
};

// The display layer taken on a window of its own, as start-up takes it, with the sprite set
// and the back buffer that the ComposeFrame and present measures use.
class DisplayRig {
 public:
  bool Open(std::string& failure) {
    if (dd::Failed(dx_.DirectDrawCreate("", draw_))) return Fail(failure, "display: " + dx_.LastError());
    if (window_.hWnd() == nullptr) return Fail(failure, "window: " + window_.LoadError());
    const dd::SurfaceDesc primaryDesc = {dd::DDSD_CAPS, dd::DDSCAPS_PRIMARYSURFACE, 0, 0};
    const dd::SurfaceDesc backDesc = {dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT, dd::DDSCAPS_OFFSCREENPLAIN,
                                      dd::kScreenWidth, dd::kScreenHeight};
    if (dd::Failed(draw_->SetCooperativeLevel(window_.hWnd(), kCooperativeLevel)) ||
        dd::Failed(draw_->SetDisplayMode(dd::kScreenWidth, dd::kScreenHeight, dd::kScreenBitsPerPixel, 0, 0)) ||
        dd::Failed(draw_->CreateSurface(primaryDesc, primary_)) ||
        dd::Failed(draw_->CreateSurface(backDesc, back_))) {
      return Fail(failure, "surfaces: " + draw_->LastError());
    }
    back_->SetDiscardOnPresent(true);  // as start-up sets the game's back buffer
    if (!LoadSprites(*draw_, sprites_, failure)) return false;
    for (std::string_view text : {text::kMiss, text::kHit, text::kTrophies}) {
      if (dd::Failed(window_.font().Prepare(text, kRed, true))) return Fail(failure, "cannot render a text");
    }
    window_.Show();
    return true;
  }

  dd::HRESULT Compose(const GameState& state) { return ComposeFrame(state, *back_, sprites_, window_.font()); }
  dd::HRESULT Present() { return primary_->Blt(&kWholeScreen, *back_, nullptr, dd::DDBLT_WAIT); }
  const SpriteSet& sprites() const { return sprites_; }

 private:
  static bool Fail(std::string& failure, std::string reason) {
    failure = std::move(reason);
    return false;
  }

  ManualClock clock_;
  WindowEvents events_;
  GameWindow window_{clock_, events_};
  dd::DirectX7 dx_;
  std::unique_ptr<dd::DirectDraw7> draw_;
  std::unique_ptr<dd::DirectDrawSurface7> primary_;
  std::unique_ptr<dd::DirectDrawSurface7> back_;
  SpriteSet sprites_;
};

// What the measures share, made once before they run.
struct Bench {
  double coldStartUpMs = 0;     // wall-clock time
  double coldStartUpCpuMs = 0;  // processor time of the whole process, its threads included
  DrivenGame driven;
  DisplayRig rig;
  GameState ordinary;
  GameState ordinaryHit;
  GameState shot;
  GameState trophyBoard;
};
Bench* bench = nullptr;

GameState FullTrophyBoard(const GameState& playing, const SpriteSet& sprites) {
  GameState over = playing;
  over.gameOver = true;
  over.ammo = 0;
  over.impactVisible = false;
  over.message = text::kNone;
  for (int species = 1; species <= kSpeciesCount; ++species) {
    // As many pictures as fit in the row: 40 j - 30 + width <= 1024.
    const int width = sprites.Animal(species).Width();
    over.trophies[species] = static_cast<std::int16_t>((dd::kScreenWidth + kTrophyIndentX - width) / kTrophySpacingX);
  }
  return over;
}

// ---- The measures ----------------------------------------------------------------------------

void Floor(benchmark::State& state) {
  std::vector<std::uint16_t> from(kFramePixels, 0x1234), to(kFramePixels);
  const std::uint64_t before = Allocations();
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kFramePixels * sizeof(std::uint16_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  ReportAllocations(state, before);
}

void Compose(benchmark::State& state, const GameState Bench::*frame) {
  const GameState& game = bench->*frame;
  bench->rig.Compose(game);  // warm: blit maps, caches
  const std::uint64_t before = Allocations();
  for (auto _ : state) benchmark::DoNotOptimize(bench->rig.Compose(game));
  ReportAllocations(state, before);
}

void Present(benchmark::State& state) {
  bench->rig.Compose(bench->ordinary);
  if (dd::Failed(bench->rig.Present())) {
    state.SkipWithError("present failed");
    return;
  }
  const std::uint64_t before = Allocations();
  for (auto _ : state) benchmark::DoNotOptimize(bench->rig.Present());
  ReportAllocations(state, before);
}

void WholeIteration(benchmark::State& state) {
  Game& game = bench->driven.game();
  game.RunIteration();
  const std::uint64_t before = Allocations();
  for (auto _ : state) {
    if (!game.RunIteration()) {
      state.SkipWithError("the loop ended");
      break;
    }
  }
  ReportAllocations(state, before);
}

// Start-up to the first presented frame again, with the libraries warm in this process.
void WarmStartUp(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = Stopwatch::now();
    DrivenGame driven;
    std::string failure;
    const bool started = driven.StartAndPresent(failure);
    state.SetIterationTime(std::chrono::duration<double>(Stopwatch::now() - start).count());
    if (!started) {
      state.SkipWithError(failure.c_str());
      break;
    }
  }
}

void Register() {
  benchmark::RegisterBenchmark("floor/memcpy_frame", Floor)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ComposeFrame/ordinary", Compose, &Bench::ordinary)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ComposeFrame/ordinary_hit", Compose, &Bench::ordinaryHit)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ComposeFrame/shot", Compose, &Bench::shot)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ComposeFrame/trophy_board", Compose, &Bench::trophyBoard)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("present", Present)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("iteration/whole", WholeIteration)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("startup/warm", WarmStartUp)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(5);
}

// ---- The summary -----------------------------------------------------------------------------

// The per-frame measures, in the order the summary lists them.
constexpr const char* kFrameMeasures[] = {"floor/memcpy_frame",        "ComposeFrame/ordinary", "ComposeFrame/ordinary_hit",
                                          "ComposeFrame/shot",         "ComposeFrame/trophy_board", "present",
                                          "iteration/whole"};

struct Measure {
  double nsPerFrame = 0;      // processor time of this thread
  double wallNsPerFrame = 0;  // wall-clock time
  double allocsPerFrame = 0;
  bool fromMedian = false;
};

// Google Benchmark's console table, and each measure kept for the summary: the median of
// the repetitions when there are several, else the one run.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      const std::string& name = run.run_name.function_name;
      Measure& measure = measures_[name];
      if (measure.fromMedian && !median) continue;
      const double toNs = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      measure.nsPerFrame = run.GetAdjustedCPUTime() * toNs;
      measure.wallNsPerFrame = run.GetAdjustedRealTime() * toNs;
      const auto allocs = run.counters.find("allocs/frame");
      measure.allocsPerFrame = allocs != run.counters.end() ? allocs->second.value : 0;
      measure.fromMedian = median;
    }
  }

  void PrintSummary(double coldStartUpMs, double coldStartUpCpuMs) const {
    const Measure* floor = Find("floor/memcpy_frame");
    std::printf("\nFrame costs next to the floor (one memcpy of a 1024 x 768 x 2-byte frame), %u cores\n",
                std::thread::hardware_concurrency());
    std::printf("(time/frame: processor time of the thread; the ratio is taken on it. wall: clock time)\n");
    std::printf("%-28s %14s %10s %14s %14s\n", "measure", "time/frame", "x floor", "allocs/frame", "wall");
    for (const char* name : kFrameMeasures) {
      const Measure* found = Find(name);
      if (found == nullptr) continue;
      const Measure& measure = *found;
      const std::string ratio = floor != nullptr ? Format("%.2f", measure.nsPerFrame / floor->nsPerFrame) : "n/a";
      const std::string allocs = Format("%.3f", measure.allocsPerFrame);
      std::printf("%-28s %11.1f us %10s %14s %11.1f us\n", name, measure.nsPerFrame / 1e3, ratio.c_str(),
                  allocs.c_str(), measure.wallNsPerFrame / 1e3);
    }
    std::printf("start-up to the first presented frame: %.1f ms wall (%.1f ms of processor time) first in this process",
                coldStartUpMs, coldStartUpCpuMs);
    if (const Measure* warm = Find("startup/warm")) std::printf(", %.1f ms wall again (warm)", warm->wallNsPerFrame / 1e6);
    std::printf("\n\ngoals:\n");
    Goal("ComposeFrame ordinary <= 2 x floor", Ratio("ComposeFrame/ordinary", floor), kComposeOrdinaryGoal);
    Goal("whole iteration <= 8 x floor", Ratio("iteration/whole", floor), kWholeIterationGoal);
    double mostAllocs = -1;
    for (const auto& [name, measure] : measures_) {
      if (name != "startup/warm") mostAllocs = std::max(mostAllocs, measure.allocsPerFrame);
    }
    Goal("no heap allocation per frame", mostAllocs, 0.0);
    Goal("start-up to first frame <= 60 ms", coldStartUpMs, kStartUpGoalMs);
  }

 private:
  const Measure* Find(const std::string& name) const {
    const auto found = measures_.find(name);
    return found != measures_.end() ? &found->second : nullptr;
  }
  double Ratio(const std::string& name, const Measure* floor) const {
    const Measure* measure = Find(name);
    return measure != nullptr && floor != nullptr ? measure->nsPerFrame / floor->nsPerFrame : -1;
  }
  static void Goal(const char* what, double value, double limit) {
    if (value < 0) {
      std::printf("  %-36s not measured\n", what);
      return;
    }
    std::printf("  %-36s %8.2f  %s\n", what, value, value <= limit ? "met" : "NOT met");
  }
  template <typename... Args>
  static std::string Format(const char* format, Args... args) {
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return text;
  }

  std::map<std::string, Measure> measures_;
};

bool MoveToDataFolder() {
  if (std::filesystem::exists("Fond.bmp")) return true;
  std::error_code error;
  std::filesystem::current_path(PELMORA_BENCH_DATA_DIR, error);
  if (error || !std::filesystem::exists("Fond.bmp")) {
    std::fprintf(stderr, "frame_bench: no built pictures in the current folder nor in %s (build pelmora_data)\n",
                 PELMORA_BENCH_DATA_DIR);
    return false;
  }
  return true;
}

int Run(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  test::StartHeapCount();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  if (!MoveToDataFolder()) return 1;

  auto shared = std::make_unique<Bench>();
  std::string failure;
  const auto start = Stopwatch::now();
  const double startCpuMs = ProcessCpuMs();
  const bool started = shared->driven.StartAndPresent(failure);
  shared->coldStartUpMs = Milliseconds(Stopwatch::now() - start);
  shared->coldStartUpCpuMs = ProcessCpuMs() - startCpuMs;
  if (!started || !shared->driven.PlayToOrdinaryFrame(failure) || !shared->rig.Open(failure)) {
    std::fprintf(stderr, "frame_bench: %s\n", failure.c_str());
    return 1;
  }
  shared->ordinary = shared->driven.game().state();
  shared->ordinaryHit = shared->ordinary;
  shared->ordinaryHit.message = text::kHit;
  shared->shot = shared->ordinary;
  shared->shot.shotPending = true;
  shared->shot.message = text::kNone;
  shared->trophyBoard = FullTrophyBoard(shared->ordinary, shared->rig.sprites());
  bench = shared.get();

  Register();
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary(shared->coldStartUpMs, shared->coldStartUpCpuMs);
  benchmark::Shutdown();
  bench = nullptr;
  return 0;
}

}  // namespace
}  // namespace pelmora::bench

int main(int argc, char** argv) { return pelmora::bench::Run(argc, argv); }
