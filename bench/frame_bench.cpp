// What each frame of the running game costs, next to what moving one frame's pixels must
// cost: a memcpy of the frame's 2-byte pixels, measured in the same run. On the built pictures and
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
// and two kinds of iteration of the training program's loop:
//   iteration/whole      the rifle roams and the mouse moves every iteration, so every frame
//                        differs from the one before and is shown
//   iteration/unchanged  nothing moves: the frame reaches the primary but is not shown again
// These run on a clock that never waits, so they measure work, not pacing.
//
// Last, the loop paced as the programs run it, on the real clock with the dummy driver's
// display (60 Hz, as it states no rate): the share of one core the whole process takes over a
// few seconds of the untouched title screen and of a mouse moving in circles, next to the same
// loop on a clock that never waits, which is how the loop ran without pacing.
//
// Runs from the folder of built pictures when started there, else from the one the build
// wrote (PELMORA_BENCH_DATA_DIR).

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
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
#include "display/Display.h"
#include "display/Game.h"
#include "display/SpriteSet.h"
#include "platform/Clock.h"
#include "platform/DirectDraw.h"
#include "platform/GameWindow.h"
#include "platform/Screen.h"
#include "heap_counter.h"

namespace pelmora::bench {
namespace {

using Stopwatch = std::chrono::steady_clock;

constexpr std::size_t kFramePixels = static_cast<std::size_t>(dd::kScreenWidth) * dd::kScreenHeight;

// Goals, as multiples of the floor and in milliseconds.
constexpr double kComposeOrdinaryGoal = 2.0;
constexpr double kWholeIterationGoal = 6.0;
constexpr double kStartUpGoalMs = 60.0;
constexpr double kIdleShareGoal = 0.05;     // of one core
constexpr double kMovingShareGoal = 0.35;
constexpr double kMovingFpsLow = 45, kMovingFpsHigh = 90;

// How long each paced loop runs, and its unpaced baseline.
constexpr double kPacedSeconds = 3.0;
constexpr double kUnpacedSeconds = 1.0;

// The script that brings the training program to its ordinary frame.
constexpr std::uint64_t kFirstSpawnMs = kGibierIntervalMs;  // tmrGibier's first tick
constexpr std::uint64_t kFastTickMs = kViseurIntervalMs;     // tmrViseur's period
constexpr Point kAim = {300, 200};              // in the sky, far from the deer: a miss
// Where the moving mouse goes: a circle in the sky, one point per iteration.
constexpr Point kCircleCentre = {400, 250};
constexpr double kCircleRadius = 120;
constexpr int kCircleSteps = 90;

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

// The point of the moving mouse's circle at step `step`.
Point OnCircle(int step) {
  const double angle = 2 * 3.14159265358979 * (step % kCircleSteps) / kCircleSteps;
  return {kCircleCentre.x + static_cast<int>(kCircleRadius * std::cos(angle)),
          kCircleCentre.y + static_cast<int>(kCircleRadius * std::sin(angle))};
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
    Display::Failure failed;
    if (!display_.Open(window_, &sprites_, failed)) {
      failure = failed.what + (failed.reason.empty() ? "" : ": " + failed.reason);
      return false;
    }
    window_.Show();
    return true;
  }

  dd::HRESULT Compose(const GameState& state) {
    return ComposeFrame(state, *display_.backBuffer, sprites_, window_.font());
  }
  dd::HRESULT Present() { return display_.primary->Blt(&kWholeScreen, *display_.backBuffer, nullptr, dd::DDBLT_WAIT); }
  void ShowAgain() { window_.screen().ShowAgain(); }
  const SpriteSet& sprites() const { return sprites_; }

 private:
  ManualClock clock_;
  WindowEvents events_;
  GameWindow window_{clock_, events_};
  SpriteSet sprites_;
  Display display_;
};

// Real time that never waits: the loop as it ran before presenting kept to the display.
class UnpacedClock final : public Clock {
 public:
  std::uint64_t NowMs() override { return real_.NowMs(); }
  std::int64_t NowNs() override { return real_.NowNs(); }
  void WaitUntilNs(std::int64_t /*deadlineNs*/) override {}

 private:
  SteadyClock real_;
};

// A few seconds of the training program's loop on the title screen, as a player starts it.
struct LoopShare {
  bool measured = false;
  double seconds = 0;
  double coreShare = 0;  // processor time of the whole process over wall time
  double iterationsPerSecond = 0;
  double shownPerSecond = 0;  // frames converted and shown; the rest were unchanged
  double refreshHz = 0;       // the display's rate the screen keeps to
};

// Runs a fresh game's loop for `seconds` on `clock`; with `moving`, the rifle roams and the
// mouse moves to the next point of its circle before every iteration.
LoopShare RunLoop(Clock& clock, bool moving, double seconds) {
  LoopShare share;
  Game game{true, clock};
  if (!game.Start()) return share;
  const dd::Screen& screen = game.window().screen();
  if (moving && !game.state().roaming) PushPress(SDL_BUTTON_RIGHT, OnCircle(0));
  game.RunIteration();
  const std::uint64_t shownBefore = screen.counts().shown;
  const auto start = Stopwatch::now();
  const double startCpuMs = ProcessCpuMs();
  std::uint64_t iterations = 0;
  int step = 1;
  double elapsed = 0;
  while (elapsed < seconds) {
    if (moving) PushMotion(OnCircle(step++));
    if (!game.RunIteration()) return share;
    ++iterations;
    elapsed = std::chrono::duration<double>(Stopwatch::now() - start).count();
  }
  share.measured = true;
  share.seconds = elapsed;
  share.coreShare = (ProcessCpuMs() - startCpuMs) / 1e3 / elapsed;
  share.iterationsPerSecond = static_cast<double>(iterations) / elapsed;
  share.shownPerSecond = static_cast<double>(screen.counts().shown - shownBefore) / elapsed;
  share.refreshHz = 1e9 / static_cast<double>(screen.refreshPeriodNs());
  return share;
}

// The paced loops and their unpaced baselines.
struct LoopShares {
  LoopShare idle, moving, idleUnpaced, movingUnpaced;
};

LoopShares MeasureLoops() {
  LoopShares shares;
  SteadyClock paced;
  UnpacedClock unpaced;
  shares.idle = RunLoop(paced, false, kPacedSeconds);
  shares.moving = RunLoop(paced, true, kPacedSeconds);
  shares.idleUnpaced = RunLoop(unpaced, false, kUnpacedSeconds);
  shares.movingUnpaced = RunLoop(unpaced, true, kUnpacedSeconds);
  return shares;
}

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
    // As many pictures as fit in the row: 40 j - 30 + width <= the frame's width.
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

// Presenting a frame that is shown: the same frame each time, so the screen is told that
// what it shows may be gone (as after an exposure) and shows it whole again.
void Present(benchmark::State& state) {
  bench->rig.Compose(bench->ordinary);
  if (dd::Failed(bench->rig.Present())) {
    state.SkipWithError("present failed");
    return;
  }
  const std::uint64_t before = Allocations();
  for (auto _ : state) {
    bench->rig.ShowAgain();
    benchmark::DoNotOptimize(bench->rig.Present());
  }
  ReportAllocations(state, before);
}

// Iterations of the driven game's loop, the mouse moving to a new point before each one or
// standing still. Fails when a frame that should have been shown was not, or the reverse.
void Iterations(benchmark::State& state, bool moving) {
  Game& game = bench->driven.game();
  const dd::Screen& screen = game.window().screen();
  int step = 0;
  if (moving) PushMotion(OnCircle(step++));
  game.RunIteration();
  const dd::Screen::Counts start = screen.counts();
  const std::uint64_t before = Allocations();
  for (auto _ : state) {
    if (moving) PushMotion(OnCircle(step++));
    if (!game.RunIteration()) {
      state.SkipWithError("the loop ended");
      return;
    }
  }
  ReportAllocations(state, before);
  const std::uint64_t shown = screen.counts().shown - start.shown;
  const std::uint64_t unchanged = screen.counts().unchanged - start.unchanged;
  if ((moving ? unchanged : shown) != 0) state.SkipWithError("a frame was shown, or not, against expectation");
}

void WholeIteration(benchmark::State& state) { Iterations(state, true); }
void UnchangedIteration(benchmark::State& state) { Iterations(state, false); }

// The frame scaled to a 3840 x 2160 screen by SDL's software renderer, nearest (what the game
// does there) or sharp (nearest to twice the size, then smoothly to 2880 x 2160): what sharp
// would cost where there is no graphics processor.
void ScaleTo4k(benchmark::State& state, bool sharp) {
  constexpr int kW = 3840, kH = 2160, kWhole = 2;
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = screen != nullptr ? SDL_CreateSoftwareRenderer(screen) : nullptr;
  SDL_Texture* frame = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                                               dd::kScreenWidth, dd::kScreenHeight)
                                           : nullptr;
  SDL_Texture* whole = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                                               kWhole * dd::kScreenWidth, kWhole * dd::kScreenHeight)
                                           : nullptr;
  if (frame == nullptr || whole == nullptr || SDL_RenderSetLogicalSize(renderer, dd::kScreenWidth, dd::kScreenHeight) != 0) {
    state.SkipWithError(SDL_GetError());
  } else {
    SDL_SetTextureScaleMode(frame, SDL_ScaleModeNearest);
    SDL_SetTextureScaleMode(whole, SDL_ScaleModeLinear);
    for (auto _ : state) {
      SDL_RenderClear(renderer);
      if (sharp) {
        SDL_SetRenderTarget(renderer, whole);
        SDL_RenderCopy(renderer, frame, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
      }
      SDL_RenderCopy(renderer, sharp ? whole : frame, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    }
  }
  if (whole != nullptr) SDL_DestroyTexture(whole);
  if (frame != nullptr) SDL_DestroyTexture(frame);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(screen);
}

// Start-up to the first presented frame again, with the libraries warm in this process.
void WarmStartUp(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = Stopwatch::now();
    bool started = false;
    std::string failure;
    {
      DrivenGame driven;
      started = driven.StartAndPresent(failure);
      state.SetIterationTime(std::chrono::duration<double>(Stopwatch::now() - start).count());
    }
    // Its window's events (hidden at its end) are not the driven game's, which would end.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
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
  benchmark::RegisterBenchmark("iteration/unchanged", UnchangedIteration)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("scale_3840x2160_software/nearest", ScaleTo4k, false)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("scale_3840x2160_software/sharp", ScaleTo4k, true)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("startup/warm", WarmStartUp)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(5);
}

// ---- The summary -----------------------------------------------------------------------------

// The per-frame measures, in the order the summary lists them.
constexpr const char* kFrameMeasures[] = {"floor/memcpy_frame",        "ComposeFrame/ordinary", "ComposeFrame/ordinary_hit",
                                          "ComposeFrame/shot",         "ComposeFrame/trophy_board", "present",
                                          "iteration/whole",           "iteration/unchanged",
                                          "scale_3840x2160_software/nearest", "scale_3840x2160_software/sharp"};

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

  void PrintSummary(double coldStartUpMs, double coldStartUpCpuMs, const LoopShares& loops) const {
    const Measure* floor = Find("floor/memcpy_frame");
    std::printf("\nFrame costs next to the floor (one memcpy of a %d x %d x 2-byte frame), %u cores\n", kFrameWidth,
                kFrameHeight, std::thread::hardware_concurrency());
    std::printf("(time/frame: processor time of the thread; the ratio is taken on it. wall: clock time)\n");
    std::printf("%-34s %14s %10s %14s %14s\n", "measure", "time/frame", "x floor", "allocs/frame", "wall");
    for (const char* name : kFrameMeasures) {
      const Measure* found = Find(name);
      if (found == nullptr) continue;
      const Measure& measure = *found;
      const std::string ratio = floor != nullptr ? Format("%.2f", measure.nsPerFrame / floor->nsPerFrame) : "n/a";
      const std::string allocs = Format("%.3f", measure.allocsPerFrame);
      std::printf("%-34s %11.1f us %10s %14s %11.1f us\n", name, measure.nsPerFrame / 1e3, ratio.c_str(),
                  allocs.c_str(), measure.wallNsPerFrame / 1e3);
    }
    std::printf("start-up to the first presented frame: %.1f ms wall (%.1f ms of processor time) first in this process",
                coldStartUpMs, coldStartUpCpuMs);
    if (const Measure* warm = Find("startup/warm")) std::printf(", %.1f ms wall again (warm)", warm->wallNsPerFrame / 1e6);
    std::printf("\n\nThe loop for a few seconds on the title screen (share of one core taken by the whole process)\n");
    std::printf("%-28s %8s %8s %12s %12s %8s\n", "loop", "seconds", "core", "iterations/s", "shown/s", "display");
    PrintLoop("idle, paced", loops.idle);
    PrintLoop("idle, never waiting", loops.idleUnpaced);
    PrintLoop("moving mouse, paced", loops.moving);
    PrintLoop("moving mouse, never waiting", loops.movingUnpaced);
    std::printf("\ngoals:\n");
    Goal("ComposeFrame ordinary <= 2 x floor", Ratio("ComposeFrame/ordinary", floor), kComposeOrdinaryGoal);
    Goal("whole iteration <= 6 x floor", Ratio("iteration/whole", floor), kWholeIterationGoal);
    Goal("idle paced <= 5 % of a core", loops.idle.measured ? loops.idle.coreShare * 100 : -1, kIdleShareGoal * 100);
    Goal("moving paced <= 35 % of a core", loops.moving.measured ? loops.moving.coreShare * 100 : -1,
         kMovingShareGoal * 100);
    const double fps = loops.moving.measured ? loops.moving.shownPerSecond : -1;
    if (fps < 0) {
      std::printf("  %-36s not measured\n", "moving paced 45-90 fps");
    } else {
      std::printf("  %-36s %8.2f  %s\n", "moving paced 45-90 fps", fps,
                  fps >= kMovingFpsLow && fps <= kMovingFpsHigh ? "met" : "NOT met");
    }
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
  static void PrintLoop(const char* name, const LoopShare& loop) {
    if (!loop.measured) {
      std::printf("%-28s not measured (the game did not start or its loop ended)\n", name);
      return;
    }
    std::printf("%-28s %8.1f %7.1f%% %12.1f %12.1f %5.0f Hz\n", name, loop.seconds, loop.coreShare * 100,
                loop.iterationsPerSecond, loop.shownPerSecond, loop.refreshHz);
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
  // The rifle roams from here on, so that the mouse moves it in iteration/whole.
  PushPress(SDL_BUTTON_RIGHT, kAim);
  shared->driven.game().RunIteration();
  if (!shared->driven.game().state().roaming) {
    std::fprintf(stderr, "frame_bench: the rifle did not start roaming\n");
    return 1;
  }
  bench = shared.get();

  Register();
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const LoopShares loops = MeasureLoops();
  reporter.PrintSummary(shared->coldStartUpMs, shared->coldStartUpCpuMs, loops);
  benchmark::Shutdown();
  bench = nullptr;
  return 0;
}

}  // namespace
}  // namespace pelmora::bench

int main(int argc, char** argv) { return pelmora::bench::Run(argc, argv); }
