// Hours of play through each program's real loop, headless: a Game on a hand-driven clock,
// SDL's dummy video and audio drivers, the built pictures, and seeded random input (moves
// anywhere on the screen and beyond, both buttons, bursts of clicks between frames, aimed
// shots; Escape only at the end). After every iteration the game's invariants are checked;
// once running, no iteration allocates, and the heap in use is the same in the last hour as
// in the first.
//
// PELMORA_SOAK_HOURS sets the hours of game time per program (10 when unset).

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>

#include "display/Game.h"
#include "display/SpriteSet.h"
#include "test_kit.h"
#include "game/Rules.h"
#include "heap_counter.h"

namespace pelmora {
namespace {

const std::filesystem::path& kDataFolder = test::DataFolder();

constexpr double kDefaultHours = 10.0;
constexpr double kMsPerHour = 3'600'000.0;
// Time moves on in most iterations: by a step of 50 to 100 ms (every tick is delivered), or
// now and then by a stall of 1 to 6 s, after which each timer ticks once, as on a machine that
// hangs for a moment. The stalls keep ten hours of game time within some 40 000 iterations.
constexpr int kMinStepMs = 50;
constexpr int kMaxStepMs = 100;
constexpr int kMinStallMs = 1000;
constexpr int kMaxStallMs = 6000;
constexpr double kStallShare = 0.3;
// Mouse positions are drawn from the screen and this far beyond each of its edges.
constexpr int kBeyondEdge = 300;
constexpr int kMaxBurstClicks = 8;
// The first minute of game time (which holds the largest burst) is not counted for
// allocations: the event queue and the renderer reach their full size in it.
constexpr std::uint64_t kWarmUpMs = 60'000;
constexpr int kMaxTrophies = std::numeric_limits<std::int16_t>::max();
// The player aims at the animal until it has hit kHitsAimedFor of them: every hit brings the
// next animal 100 ms sooner, and past that the animals come too fast to follow. The game's
// player fires only aimed shots while it holds fewer cartridges than a bound that changes
// every hour, and stops saving them for the last tenth of the soak, so that its game ends and
// the trophy board has its hour as well.
constexpr std::uint64_t kHitsAimedFor = 90;
constexpr int kAmmoBounds[] = {4, 12, 24};
constexpr double kAimingShare = 0.9;

double SoakHours() {
  const char* text = std::getenv("PELMORA_SOAK_HOURS");
  const double hours = text != nullptr ? std::atof(text) : kDefaultHours;
  return hours > 0 ? hours : kDefaultHours;
}

// What the soak covered.
struct Figures {
  std::uint64_t frames = 0;
  std::uint64_t shots = 0;
  std::uint64_t hits = 0;
  std::uint64_t misses = 0;
  int mostAmmo = 0;
  double gameOverHour = -1;
};

// A point of each species' picture, near its middle, that a keyed blit draws and whose
// neighbours it draws too: a shot there hits the animal.
using AnimalSpots = PerSpecies<Point>;

AnimalSpots FindAnimalSpots() {
  AnimalSpots spots{};
  constexpr int kMargin = 2;
  for (int species = 1; species <= kSpeciesCount; ++species) {
    const std::size_t index = static_cast<std::size_t>(SpriteId::kFirstAnimal) + static_cast<std::size_t>(species - 1);
    const test::Picture picture(kDataFolder / kSpriteFiles[index]);
    long best = std::numeric_limits<long>::max();
    for (int y = kMargin; y < picture.height() - kMargin; ++y) {
      for (int x = kMargin; x < picture.width() - kMargin; ++x) {
        bool solid = true;
        for (int dy = -kMargin; dy <= kMargin && solid; ++dy) {
          for (int dx = -kMargin; dx <= kMargin && solid; ++dx) solid = picture.Opaque(x + dx, y + dy);
        }
        const long distance = std::labs(2L * x - picture.width()) + std::labs(2L * y - picture.height());
        if (solid && distance < best) {
          best = distance;
          spots[species] = {x, y};
        }
      }
    }
    EXPECT_NE(best, std::numeric_limits<long>::max()) << kSpriteFiles[index] << " has no solid point";
  }
  return spots;
}

class Soak {
 public:
  Soak(bool trainingMode, std::uint64_t seed, double hours)
      : trainingMode_(trainingMode),
        endMs_(static_cast<std::uint64_t>(hours * kMsPerHour)),
        random_(seed),
        game_(trainingMode, clock_),
        spots_(FindAnimalSpots()) {}

  bool Start() {
    if (!game_.Start()) return false;
    windowId_ = SDL_GetWindowID(game_.window().sdlWindow());
    return true;
  }

  // Plays until the clock reaches the end, checking after every iteration. Returns the
  // first broken invariant, or nullptr.
  const char* Play() {
    const std::uint64_t firstHourEndMs = std::min<std::uint64_t>(static_cast<std::uint64_t>(kMsPerHour), endMs_ / 2);
    bool counting = false;
    while (clock_.NowMs() < endMs_) {
      if (!counting && clock_.NowMs() >= kWarmUpMs) {
        counting = true;
        test::ResetHeapCount();
        test::StartHeapCount();
      }
      if (heapFirstHour_ == 0 && clock_.NowMs() >= firstHourEndMs) {
        heapFirstHour_ = test::HeapBytesInUse();
        residentFirstHourKb_ = test::ResidentKilobytes();
      }
      before_ = game_.state();
      gibierBefore_ = game_.window().tmrGibier.Interval();
      shotsThisPump_ = 0;
      held_ = !game_.state().roaming;
      if (figures_.frames == 0) {
        PushBurst(kMaxBurstClicks);  // the largest burst comes first, inside the warm-up
      } else {
        NextInput();
      }
      if (!game_.RunIteration()) return "the loop ended before Escape";
      ++figures_.frames;
      figures_.shots += static_cast<std::uint64_t>(shotsThisPump_);
      if (const char* broken = Check()) return broken;
      if (figures_.gameOverHour < 0 && game_.state().gameOver) figures_.gameOverHour = Hours();
      figures_.mostAmmo = std::max(figures_.mostAmmo, game_.state().ammo);
    }
    test::StopHeapCount();
    heapLastHour_ = test::HeapBytesInUse();
    residentLastHourKb_ = test::ResidentKilobytes();
    return nullptr;
  }

  // Escape, then the end of the program.
  bool Quit() {
    PushKey(SDLK_ESCAPE);
    const bool goesOn = game_.RunIteration();
    game_.ShutDown();
    return !goesOn && game_.Ended() && game_.ExitStatus() == kExitSuccess;
  }

  const Figures& figures() const { return figures_; }
  const GameState& state() const { return game_.state(); }
  double Hours() { return static_cast<double>(clock_.NowMs()) / kMsPerHour; }
  std::size_t heapFirstHour() const { return heapFirstHour_; }
  std::size_t heapLastHour() const { return heapLastHour_; }
  long residentFirstHourKb() const { return residentFirstHourKb_; }
  long residentLastHourKb() const { return residentLastHourKb_; }

 private:
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  Point AnyPoint() {
    return {Uniform(-kBeyondEdge, kFrameWidth - 1 + kBeyondEdge), Uniform(-kBeyondEdge, kFrameHeight - 1 + kBeyondEdge)};
  }

  // One iteration's input: a burst of clicks between two frames, an aimed shot, or time
  // moving on with the mouse moving (and now and then a click).
  void NextInput() {
    const double roll = std::uniform_real_distribution<double>(0, 1)(random_);
    if (roll < 0.12) {
      PushBurst(Uniform(1, kMaxBurstClicks));
    } else if (roll < 0.20 && Aiming()) {
      PushAimedShot();
    } else {
      for (int moves = Uniform(0, 2); moves > 0; --moves) {
        const Point p = AnyPoint();
        PushMotion(p.x, p.y);
      }
      if (Chance(0.03)) PushClick(Chance(0.6) && !(Saving() && held_) ? kLeftButton : kRightButton, AnyPoint());
      const bool stall = Chance(kStallShare);
      clock_.Advance(static_cast<std::uint64_t>(stall ? Uniform(kMinStallMs, kMaxStallMs) : Uniform(kMinStepMs, kMaxStepMs)));
    }
  }

  // Whether the game's player saves its cartridges: then it fires only aimed shots.
  bool Saving() {
    const GameState& s = game_.state();
    if (trainingMode_ || s.gameOver) return false;
    if (static_cast<double>(clock_.NowMs()) >= kAimingShare * static_cast<double>(endMs_)) return false;
    const auto hour = static_cast<std::size_t>(Hours());
    return s.ammo < kAmmoBounds[hour % std::size(kAmmoBounds)];
  }

  // Whether the player aims a shot at the animal now.
  bool Aiming() {
    const GameState& s = game_.state();
    if (s.target < 1 || s.ammo < 1 || s.gameOver || figures_.hits >= kHitsAimedFor) return false;
    return trainingMode_ || Saving();
  }

  // Clicks anywhere, each after a move there. While the game's player saves its cartridges
  // (here and in NextInput), it presses the left button only while the rifle roams, where it
  // cannot fire.
  void PushBurst(int clicks) {
    const bool saving = Saving();
    for (int i = 0; i < clicks; ++i) {
      const Point p = AnyPoint();
      PushMotion(p.x, p.y);
      const bool left = Chance(0.6) && !(saving && held_);
      PushClick(left ? kLeftButton : kRightButton, p);
    }
  }

  // Releases the rifle if it is held, moves it to the aim that puts the shot on the
  // animal with the present sway, holds it and fires: one event pump, no tick in between.
  void PushAimedShot() {
    const GameState& s = game_.state();
    const Point spot = spots_[s.target];
    const Point impact = {s.targetX[s.target] + spot.x, s.targetY[s.target] + spot.y};
    const Point aim = AimFor(impact, {s.swayX, s.swayY});
    if (!s.roaming) PushClick(kRightButton, aim);
    PushMotion(aim.x, aim.y);
    PushClick(kRightButton, aim);
    PushClick(kLeftButton, aim);
  }

  void PushMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId_;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
  }

  // A press and its release. Predicts, as the rules will take it, whether the press fires:
  // a right press toggles the hold, a left press fires while held with a cartridge left.
  void PushClick(int button, Point at) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = windowId_;
    event.button.button = button == kLeftButton ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
    event.button.state = SDL_PRESSED;
    event.button.clicks = 1;
    event.button.x = at.x;
    event.button.y = at.y;
    SDL_PushEvent(&event);
    event.type = SDL_MOUSEBUTTONUP;
    event.button.state = SDL_RELEASED;
    SDL_PushEvent(&event);

    if (button == kRightButton) {
      held_ = !held_;
    } else if (held_ && game_.state().ammo > 0) {
      ++shotsThisPump_;
    }
  }

  void PushKey(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = windowId_;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&event);
  }

  // The invariants, between the state before this iteration and after it.
  const char* Check() {
    const GameState& was = before_;
    const GameState& now = game_.state();
    const int gibier = game_.window().tmrGibier.Interval();

    if (std::abs(now.swayX) > kSwayLimit || std::abs(now.swayY) > kSwayLimit) return "sway beyond 12";
    const bool impactCleared = now.impactX == 0 && now.impactY == 0;
    const bool impactInside = now.impactX >= kImpactMinX && now.impactX <= kImpactMaxX && now.impactY >= kImpactMinY &&
                              now.impactY <= kImpactMaxY;
    if (!impactCleared && !impactInside) return "impact outside 1..1023 x 1..767";
    if (now.impactVisible && !impactInside) return "a visible impact outside 1..1023 x 1..767";
    if (now.target < 0 || now.target > kSpeciesCount) return "target outside 0..10";
    if (now.ammo < 0) return "ammo below 0";
    if (was.gameOver && !now.gameOver) return "gameOver went back";
    if (!was.titleVisible && now.titleVisible) return "the hidden title came back";
    if (gibier < 0) return "tmrGibier interval below 0";
    if (!now.running) return "running went false before Escape";
    if (trainingMode_) {
      if (now.ammo != kStartAmmo) return "training: ammo is not 6";
      if (now.gameOver) return "training: the game is over";
      if (now.target != 0 && now.target != kDeer) return "training: the animal is not the deer";
    }

    int trophiesGained = 0;
    for (int s = 1; s <= kSpeciesCount; ++s) {
      if (now.trophies[s] < was.trophies[s]) return "trophies fell";
      trophiesGained += now.trophies[s] - was.trophies[s];
    }
    const int ammoChange = now.ammo - was.ammo;

    // A fast tick scores at most once per pump, last: the pass count then moved on by one
    // from what the pump's own shots (if any) left.
    const int passesBase = shotsThisPump_ > 0 ? 0 : was.resultCount;
    const bool scored = now.resultCount == passesBase + 1;
    if (!scored && now.resultCount != passesBase) return "the scoring passes moved by more than one";
    const bool firstPass = scored && (shotsThisPump_ > 0 || was.message == text::kNone);
    const bool hit = firstPass && now.message == text::kHit;
    const bool miss = firstPass && now.message == text::kMiss;
    if (firstPass && !hit && !miss) return "a scored shot left no message";

    if (hit) {
      ++figures_.hits;
      const bool counts = now.target >= 1 && now.target <= kSpeciesCount && was.trophies[now.target] < kMaxTrophies;
      if (trophiesGained != (counts ? 1 : 0)) return "a scored hit did not add exactly one trophy (none for target 0)";
      if (counts && now.trophies[now.target] != was.trophies[now.target] + 1) return "a hit's trophy went to another species";
      if (ammoChange != (trainingMode_ ? 0 : 1)) return "a scored hit did not give back one cartridge";
      if (gibier != std::max(0, gibierBefore_ - kHitSpeedUpMs)) return "a scored hit did not bring the next animal 100 ms sooner";
    } else if (miss) {
      ++figures_.misses;
      if (trophiesGained != 0) return "a scored miss added a trophy";
      if (ammoChange < -1 || ammoChange > 0) return "a scored miss cost more than one cartridge";
      if (!trainingMode_ && ammoChange != -1) return "a scored miss cost no cartridge";
      if (gibier != gibierBefore_) return "a scored miss changed the spawn interval";
    } else {
      if (trophiesGained != 0) return "trophies changed without a scored hit";
      if (ammoChange != 0) return "ammo changed without a scored shot";
      if (gibier != gibierBefore_) return "the spawn interval changed without a scored hit";
    }
    return nullptr;
  }

  const bool trainingMode_;
  const std::uint64_t endMs_;
  std::mt19937_64 random_;
  test::CurrentFolder folder_{kDataFolder};
  ManualClock clock_;
  Game game_;
  const AnimalSpots spots_;
  std::uint32_t windowId_ = 0;

  GameState before_;
  int gibierBefore_ = 0;
  int shotsThisPump_ = 0;
  bool held_ = false;  // whether the rifle is held once the input pushed so far is handled
  Figures figures_;
  std::size_t heapFirstHour_ = 0;
  std::size_t heapLastHour_ = 0;
  long residentFirstHourKb_ = 0;
  long residentLastHourKb_ = 0;
};

void RunSoak(bool trainingMode, std::uint64_t seed) {
  const double hours = SoakHours();
  const auto wallStart = std::chrono::steady_clock::now();

  Soak soak(trainingMode, seed, hours);
  ASSERT_TRUE(soak.Start());
  const char* broken = soak.Play();
  const GameState& s = soak.state();
  EXPECT_EQ(broken, nullptr) << "at " << soak.Hours() << " h, frame " << soak.figures().frames << ": " << broken
                             << " (ammo " << s.ammo << ", target " << s.target << ", impact " << s.impactX << ","
                             << s.impactY << ", sway " << s.swayX << "," << s.swayY << ")";
  if (broken != nullptr) return;
  EXPECT_EQ(test::HeapAllocations(), 0) << "heap allocations once running";
  EXPECT_LE(soak.heapLastHour(), soak.heapFirstHour()) << "heap in use grew from the first hour to the last";
  EXPECT_TRUE(soak.Quit()) << "Escape did not end the program cleanly";

  const Figures& f = soak.figures();
  char gameOver[32] = "never";
  if (f.gameOverHour >= 0) std::snprintf(gameOver, sizeof gameOver, "at %.2f h", f.gameOverHour);
  const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  int trophies = 0;
  for (int species = 1; species <= kSpeciesCount; ++species) trophies += s.trophies[species];
  std::printf(
      "%s: %.2f hours of game time, %llu frames, %llu shots, %llu hits, %llu misses, %d trophies, ammo up to %d, "
      "game over %s; heap in use %zu bytes in the first hour and %zu in the last, resident %ld kB and %ld kB; "
      "%.1f s of wall time\n",
      trainingMode ? "Zazivuduzevi" : "Pelmora", soak.Hours(), static_cast<unsigned long long>(f.frames),
      static_cast<unsigned long long>(f.shots), static_cast<unsigned long long>(f.hits),
      static_cast<unsigned long long>(f.misses), trophies, f.mostAmmo,
      gameOver,
      soak.heapFirstHour(), soak.heapLastHour(), soak.residentFirstHourKb(), soak.residentLastHourKb(), wallSeconds);
  std::fflush(stdout);
  EXPECT_GT(f.hits, 0u);
  EXPECT_GT(f.misses, 0u);
}

TEST(Soak, GameHoldsItsInvariantsThroughHoursOfRandomPlay) { RunSoak(false, 0x50A4'0001); }

TEST(Soak, TrainingProgramHoldsItsInvariantsThroughHoursOfRandomPlay) { RunSoak(true, 0x50A4'0002); }

}  // namespace
}  // namespace pelmora
