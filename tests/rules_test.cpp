// The rules of the game, straight on GameState with scripted services.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "game/Rules.h"
#include "platform/RandomSource.h"

namespace pelmora {
namespace {

class FakeServices : public GameServices {
 public:
  std::deque<float> uniforms;  // handed out in order; 0.5 once they run out
  // Counts every call to NextUniform, including calls made after the queue is empty, so a test can
  // check how many numbers a spawn consumes.
  int drawn = 0;
  // Starts at 10000; the scoring tests expect 100 less after each hit, so 100 hits bring it to 0.
  int interval = 10000;
  int shots = 0;

  // Pops the front of the queue, so values are consumed in the order they were pushed.
  float NextUniform() override {
    ++drawn;
    if (uniforms.empty()) return 0.5f;
    const float u = uniforms.front();
    uniforms.pop_front();
    return u;
  }
  int GibierInterval() const override { return interval; }
  void SetGibierInterval(int ms) override { interval = ms; }
  void PlayShotSound() override { ++shots; }
};

// A uniform number whose roll (1 + floor(u * 100)) is exactly `roll`.
float UniformForRoll(int roll) { return (static_cast<float>(roll) - 0.5f) / 100.0f; }

// Fixture driving the rules the way the program does: spawn, aim, press buttons, sample the shot
// frame, then run the fast tick that scores.
class Rules : public ::testing::Test {
 protected:
  GameState state;
  FakeServices services;

  void Start(bool training = false) { InitGameState(state, training); }
  // Queues exactly one uniform because a spawn draws exactly one number. For roll 30, u is 0.295,
  // so 1 + floor(29.5) gives 30.
  void Spawn(int roll) {
    services.uniforms.push_back(UniformForRoll(roll));
    SpawnTarget(state, services);
  }
  // Holds the rifle if it roams, then presses the left button.
  void Fire() {
    // A left press while roaming only hides the title, so the right button has to hold the rifle
    // first or no shot is fired.
    if (state.roaming) OnMouseDown(state, services, kRightButton);
    OnMouseDown(state, services, kLeftButton);
  }
  // What the frame loop does when it finds a shot frame on screen.
  void Sample(Colour colour) {
    // Clearing shotPending here stands in for the frame loop having seen the shot frame; the tick
    // itself scores from sampledColour.
    state.sampledColour = colour;
    state.shotPending = false;
  }
  void Tick() { OnFastTick(state, services); }
  // One full shot cycle: fire, sample the frame, then let one tick score it.
  void ShootAndScore(Colour colour) {
    Fire();
    Sample(colour);
    Tick();
  }
};

// ---------------------------------------------------------------- start values

TEST_F(Rules, InitGameStateSetsOneGameAndLeavesTheRestAlone) {
  // Set before the load so the last three checks can show that InitGameState leaves these fields
  // alone.
  state.aimX = 7;
  state.target = 4;
  state.sampledColour = 123;
  Start();
  EXPECT_TRUE(state.roaming);
  EXPECT_TRUE(state.titleVisible);
  EXPECT_FALSE(state.gameOver);
  EXPECT_FALSE(state.impactVisible);
  EXPECT_FALSE(state.trainingMode);
  EXPECT_EQ(state.ammo, 6);
  EXPECT_EQ(state.message, "");
  for (int i = 1; i <= kSpeciesCount; ++i) {
    EXPECT_EQ(state.targetX[i], kAnimalPlaces[i].x);
    EXPECT_EQ(state.targetY[i], kAnimalPlaces[i].y);
    EXPECT_EQ(state.trophies[i], 0);
  }
  // Two fixed positions checked by value, so a shifted table would fail here even though the loop
  // above only compares against the table.
  EXPECT_EQ(state.targetX[kDuck], 340);
  EXPECT_EQ(state.targetY[kEagle], 43);
  // Fields the load does not set keep what they had.
  EXPECT_EQ(state.aimX, 7);
  EXPECT_EQ(state.target, 4);
  EXPECT_EQ(state.sampledColour, 123u);
}

TEST(GameStateAtProgramStart, HasNoAnimalAndNoSample) {
  const GameState fresh;
  EXPECT_EQ(fresh.target, 0);
  EXPECT_EQ(fresh.sampledColour, NO_SAMPLE);
  // Pins the sentinel to its exact value, so changing it is caught here.
  EXPECT_EQ(NO_SAMPLE, 0x067B51u);
  EXPECT_FALSE(fresh.running);
}

// ---------------------------------------------------------------- spawning

struct RollCase {
  int roll;
  int species;
};

// Runs the boundary cases below on the full fixture, one spawn per case.
class SpawnRoll : public Rules, public ::testing::WithParamInterface<RollCase> {};

TEST_P(SpawnRoll, GivesTheSpeciesOfItsBand) {
  Start();
  Spawn(GetParam().roll);
  EXPECT_EQ(state.target, GetParam().species) << "roll " << GetParam().roll;
}

// Each species appears with the first and last roll of its band: eagle 1 to 15, beaver 16 to 17,
// deer 18 to 29, squirrel 30 to 52, rabbit 53 to 63, wolf 64 to 65, marmot 66 to 73, partridge 74
// to 78, fox 79 to 82, duck 83 to 100.
INSTANTIATE_TEST_SUITE_P(Boundaries, SpawnRoll,
                         ::testing::Values(RollCase{1, kEagle}, RollCase{15, kEagle},
                                           RollCase{16, kBeaver}, RollCase{17, kBeaver},
                                           RollCase{18, kDeer}, RollCase{29, kDeer},
                                           RollCase{30, kSquirrel}, RollCase{52, kSquirrel},
                                           RollCase{53, kRabbit}, RollCase{63, kRabbit},
                                           RollCase{64, kWolf}, RollCase{65, kWolf},
                                           RollCase{66, kMarmot}, RollCase{73, kMarmot},
                                           RollCase{74, kPartridge}, RollCase{78, kPartridge},
                                           RollCase{79, kFox}, RollCase{82, kFox},
                                           RollCase{83, kDuck}, RollCase{100, kDuck}));

TEST_F(Rules, SpawnAtTheEndsOfTheUnitInterval) {
  Start();
  // The two extremes of the draw: 0.0 gives roll 1, and the largest float below 1 must still map
  // to roll 100 and not past the table.
  services.uniforms = {0.0f, std::nextafter(1.0f, 0.0f)};
  SpawnTarget(state, services);
  EXPECT_EQ(state.target, kEagle);
  SpawnTarget(state, services);
  EXPECT_EQ(state.target, kDuck);  // u just below 1 is roll 100, never 101
}

TEST(SpawnOdds, EverySpeciesHasItsShareOfTheHundredRolls) {
  int count[kSpeciesCount + 1] = {};
  for (int roll = 1; roll <= 100; ++roll) ++count[SpeciesForRoll(roll)];
  // The band widths in species order; they sum to 100, and index 0 gets none, so no roll ever
  // yields "no animal".
  const int expected[kSpeciesCount + 1] = {0, 15, 2, 12, 23, 11, 2, 8, 5, 4, 18};
  for (int i = 0; i <= kSpeciesCount; ++i) EXPECT_EQ(count[i], expected[i]) << "species " << i;
}

TEST_F(Rules, SpawnClearsTheLastShotAndReleasesTheRifle) {
  Start();
  Spawn(40);
  Fire();
  Sample(0x123456);
  state.message = text::kMiss;
  state.ammo = 4;
  state.trophies[kFox] = 2;
  state.aimX = 300;
  state.swayY = -3;
  // Confirms that Fire held the rifle, so the roaming check after the spawn shows the spawn
  // released it.
  ASSERT_FALSE(state.roaming);

  // Roll 80 falls in the fox band, 79 to 82.
  Spawn(80);
  EXPECT_EQ(state.target, kFox);
  EXPECT_TRUE(state.roaming);
  EXPECT_EQ(state.message, "");
  EXPECT_FALSE(state.impactVisible);
  EXPECT_EQ(state.impactX, 0);
  EXPECT_EQ(state.impactY, 0);
  // What a spawn leaves alone.
  EXPECT_EQ(state.ammo, 4);
  EXPECT_EQ(state.trophies[kFox], 2);
  EXPECT_EQ(state.sampledColour, 0x123456u);
  EXPECT_EQ(state.aimX, 300);
  EXPECT_EQ(state.swayY, -3);
  EXPECT_FALSE(state.gameOver);
}

TEST_F(Rules, TrainingAlwaysBringsTheDeerAndKeepsTheRifleHeld) {
  Start(/*training=*/true);
  // The rifle is held before any spawn, so the loop checks that training spawns do not release it.
  OnMouseDown(state, services, kRightButton);
  for (int roll : {1, 16, 30, 64, 83, 100}) {
    Spawn(roll);
    EXPECT_EQ(state.target, kDeer);
    EXPECT_FALSE(state.roaming);
  }
}

// Training ignores the roll but still draws one number per spawn, so the random sequence advances
// the same way in both modes.
TEST(SpawnDraws, ExactlyOneNumberPerSpawnInBothPrograms) {
  for (bool training : {false, true}) {
    GameState state;
    FakeServices services;
    InitGameState(state, training);
    for (int i = 0; i < 5; ++i) SpawnTarget(state, services);
    EXPECT_EQ(services.drawn, 5) << "training " << training;
  }
}

// The fixed seed is ours to choose: the one chosen must open every game with a varied first
// minute, not a row of the same animal.
TEST(SpawnDraws, TheFixedSeedOpensWithAVariedFirstTenAnimals) {
  // Ten animals, at least six different species among them, and never more than two of the same
  // species in a row.
  constexpr int kAnimalsSeen = 10, kLeastSpecies = 6, kMostRunning = 2;
  // Replaces the scripted queue with a default-constructed RandomSource, so the test follows the
  // program's real fixed sequence.
  class SeededServices : public FakeServices {
   public:
    float NextUniform() override { return random.Next(); }
    RandomSource random;
  } services;
  GameState state;
  InitGameState(state, /*training=*/false);
  std::vector<int> animals;
  for (int i = 0; i < kAnimalsSeen; ++i) {
    SpawnTarget(state, services);
    animals.push_back(state.target);
  }
  std::string seen;
  for (int species : animals) seen += std::to_string(species) + " ";
  std::vector<int> species = animals;
  std::sort(species.begin(), species.end());
  // After sorting, std::unique leaves one of each species at the front; the length of that run is
  // the number of distinct species.
  EXPECT_GE(std::unique(species.begin(), species.end()) - species.begin(), kLeastSpecies) << seen;
  // Length of the current run of equal species; it restarts at 1 whenever the species changes.
  int running = 1;
  for (std::size_t i = 1; i < animals.size(); ++i) {
    running = animals[i] == animals[i - 1] ? running + 1 : 1;
    EXPECT_LE(running, kMostRunning) << seen;
  }
}

// ---------------------------------------------------------------- aim and sway

TEST_F(Rules, TheMouseMovesTheAimOnlyWhileRoaming) {
  Start();
  // Start leaves the rifle roaming, so this move reaches the aim.
  TrackMouse(state, 100, 200);
  EXPECT_EQ(state.aimX, 100);
  EXPECT_EQ(state.aimY, 200);
  // Once held, the mouse position is still recorded in mouseX and mouseY; the held drift is
  // computed from those.
  ToggleRoaming(state);
  TrackMouse(state, 400, 500);
  EXPECT_EQ(state.aimX, 100);
  EXPECT_EQ(state.aimY, 200);
  EXPECT_EQ(state.mouseX, 400);
  EXPECT_EQ(state.mouseY, 500);
}

enum class Axis { kX, kY };

struct DriftCase {
  Axis axis;
  int mouse;  // along the axis; along the other, the mouse stands in its still band
  int drift;
};
// Used by gtest to print a case in test names and failure messages.
void PrintTo(const DriftCase& c, std::ostream* os) {
  *os << (c.axis == Axis::kX ? "x " : "y ") << c.mouse << " drifts " << c.drift;
}

class HeldDrift : public ::testing::TestWithParam<DriftCase> {};

TEST_P(HeldDrift, RoundsTowardNegativeInfinityAlongEachAxis) {
  const DriftCase& c = GetParam();
  GameState state;
  // 550 and 400 lie in the still bands (512 to 611 on x, 384 to 483 on y), so only the axis under
  // test can drift.
  state.mouseX = c.axis == Axis::kX ? c.mouse : 550;
  state.mouseY = c.axis == Axis::kY ? c.mouse : 400;
  UpdateSway(state);
  EXPECT_EQ(c.axis == Axis::kX ? state.swayX : state.swayY, c.drift);
  EXPECT_EQ(c.axis == Axis::kX ? state.swayY : state.swayX, 0) << "the other axis drifted";
}

// The cases fit floor((mouse - 512) / 100) on x and floor((mouse - 384) / 100) on y. For x = 0,
// -5.12 floors to -6; for x = 411, -1.01 floors to -2.
INSTANTIATE_TEST_SUITE_P(Bands, HeldDrift,
                         ::testing::Values(DriftCase{Axis::kX, 0, -6}, DriftCase{Axis::kX, 411, -2},
                                           DriftCase{Axis::kX, 412, -1}, DriftCase{Axis::kX, 511, -1},
                                           DriftCase{Axis::kX, 512, 0}, DriftCase{Axis::kX, 611, 0},
                                           DriftCase{Axis::kX, 612, 1}, DriftCase{Axis::kX, 1023, 5},
                                           DriftCase{Axis::kY, 0, -4}, DriftCase{Axis::kY, 383, -1},
                                           DriftCase{Axis::kY, 384, 0}, DriftCase{Axis::kY, 483, 0},
                                           DriftCase{Axis::kY, 484, 1}, DriftCase{Axis::kY, 767, 3}));

// Fifty updates add up the drift from both screen corners, and the sway must settle at plus or
// minus 12.
TEST(HeldSway, StaysWithinTwelveHoweverLongTheMouseStaysOff) {
  GameState state;
  for (auto [x, y, limitX, limitY] : {std::tuple{0, 0, -12, -12}, std::tuple{1023, 767, 12, 12}}) {
    state.mouseX = x;
    state.mouseY = y;
    for (int i = 0; i < 50; ++i) UpdateSway(state);
    EXPECT_EQ(state.swayX, limitX);
    EXPECT_EQ(state.swayY, limitY);
  }
  // Held drift leaves the last roaming aim alone.
  EXPECT_EQ(state.prevAimX, 0);
}

// Starts each case roaming at (500, 400) after one update, so the last roaming aim is recorded
// there, and with the sway zeroed.
class RoamingSway : public ::testing::Test {
 protected:
  GameState state;
  void SetUp() override {
    state.roaming = true;
    MoveTo(500, 400);
    UpdateSway(state);
    state.swayX = state.swayY = 0;
  }
  void MoveTo(int x, int y) { TrackMouse(state, x, y); }
  void ExpectSway(int x, int y) {
    EXPECT_EQ(state.swayX, x);
    EXPECT_EQ(state.swayY, y);
  }
};

// A 50-pixel move to the right gives sway opposite to the move, cut to a size of 10.
TEST_F(RoamingSway, ALongMoveIsCutToTen) {
  MoveTo(550, 400);
  UpdateSway(state);
  ExpectSway(-10, 0);
}

// A one-pixel move gives -2, a further update doubles it to -4, and once it is 3 or more it stays
// at -4.
TEST_F(RoamingSway, ASmallMoveDoublesUntilItIsThreeOrMore) {
  MoveTo(501, 400);
  UpdateSway(state);
  ExpectSway(-2, 0);
  UpdateSway(state);
  ExpectSway(-4, 0);
  UpdateSway(state);
  ExpectSway(-4, 0);
}

// With some vertical sway present, both axes double together to (-2, 2), and the next update
// leaves them there.
TEST_F(RoamingSway, ASmallMoveWithSomeVerticalSwayDoublesBoth) {
  state.swayY = 1;
  MoveTo(501, 400);
  UpdateSway(state);
  ExpectSway(-2, 2);
  UpdateSway(state);
  ExpectSway(-2, 2);
}

// A move of 1 across and 5 down gives (0, -5). The next move, 5 across and 1 up, gives (-5, 0), so
// whichever axis is smaller is zeroed.
TEST_F(RoamingSway, AMostlyVerticalMoveClearsTheSidewaysSway) {
  MoveTo(501, 405);
  UpdateSway(state);
  ExpectSway(0, -5);
  MoveTo(506, 404);  // mostly sideways now
  UpdateSway(state);
  ExpectSway(-5, 0);
}

// The far mouse position seen while held must not become the reference: the roaming move of 4
// pixels from (500, 400) gives -4.
TEST_F(RoamingSway, AfterHoldingMeasuresFromTheLastRoamingAim) {
  ToggleRoaming(state);  // held at (500, 400)
  MoveTo(900, 700);
  UpdateSway(state);  // drifts, prevAim stays (500, 400)
  ToggleRoaming(state);
  MoveTo(504, 400);
  state.swayX = state.swayY = 0;
  UpdateSway(state);
  ExpectSway(-4, 0);
}

// ---------------------------------------------------------------- shooting

TEST_F(Rules, ALeftPressWhileRoamingOnlyHidesTheTitle) {
  Start();
  OnMouseDown(state, services, kLeftButton);
  EXPECT_FALSE(state.titleVisible);
  EXPECT_FALSE(state.shotPending);
  EXPECT_EQ(services.shots, 0);
  // The right button holds the rifle; only after that does a left press fire, show the impact and
  // play the sound.
  OnMouseDown(state, services, kRightButton);
  EXPECT_FALSE(state.roaming);
  OnMouseDown(state, services, kLeftButton);
  EXPECT_TRUE(state.shotPending);
  EXPECT_TRUE(state.impactVisible);
  EXPECT_EQ(services.shots, 1);
}

// With no cartridges a held left press neither marks a shot as pending nor plays a sound.
TEST_F(Rules, NoCartridgeNoShot) {
  Start();
  state.ammo = 0;
  Fire();
  EXPECT_FALSE(state.shotPending);
  EXPECT_EQ(services.shots, 0);
}

struct ImpactCase {
  int aimX, aimY, swayX, swayY;
  int impactX, impactY;
};

class Impact : public Rules, public ::testing::WithParamInterface<ImpactCase> {};

TEST_P(Impact, LandsFromAimAndSwayWithinTheScreen) {
  const ImpactCase& c = GetParam();
  Start();
  state.aimX = c.aimX;
  state.aimY = c.aimY;
  state.swayX = c.swayX;
  state.swayY = c.swayY;
  Fire();
  EXPECT_EQ(state.impactX, c.impactX);
  EXPECT_EQ(state.impactY, c.impactY);
}

// Impacts are kept within 1 to 1023 across and 1 to 767 down; the second case, at 44, shows that
// the sway still moves the impact inside the screen.
INSTANTIATE_TEST_SUITE_P(Clamping, Impact,
                         ::testing::Values(ImpactCase{1000, 760, 12, 12, 1023, 767},
                                           ImpactCase{0, 0, -12, -12, 44, 1},
                                           ImpactCase{400, 300, 2, -3, 514, 282},
                                           ImpactCase{919, 770, 0, 0, 1023, 767},
                                           ImpactCase{-200, 0, 0, 0, 1, 1}));

// ---------------------------------------------------------------- scoring

TEST_F(Rules, AMissCostsOneCartridgeOnlyOnTheFirstPass) {
  Start();
  Spawn(30);
  ShootAndScore(kWhite);
  EXPECT_EQ(state.ammo, 5);
  EXPECT_EQ(state.message, "Raté");
  EXPECT_EQ(state.sampledColour, NO_SAMPLE);
  // A later sample of the same shot only rewrites the message.
  Sample(kWhite);
  Tick();
  EXPECT_EQ(state.ammo, 5);
  // Each scoring pass is counted in resultCount, whether or not it takes a cartridge.
  EXPECT_EQ(state.resultCount, 2);
}

// The sampled colours used in these tests score as hits; a hit adds a trophy for the current
// species and a cartridge, and takes 100 off the interval.
TEST_F(Rules, AHitAddsATrophyACartridgeAndSpeedsUpTheAnimals) {
  Start();
  Spawn(30);  // squirrel
  ShootAndScore(0x2040A0);
  EXPECT_EQ(state.trophies[kSquirrel], 1);
  EXPECT_EQ(state.ammo, 7);
  EXPECT_EQ(services.interval, 9900);
  EXPECT_EQ(state.message, "Touché");
  // Sampling the same shot again leaves the trophy, ammo and interval as they were.
  Sample(0x2040A0);
  Tick();
  EXPECT_EQ(state.trophies[kSquirrel], 1);
  EXPECT_EQ(state.ammo, 7);
  EXPECT_EQ(services.interval, 9900);
}

// With no sample taken, sampledColour stays NO_SAMPLE and the tick scores nothing.
TEST_F(Rules, NothingIsScoredBeforeTheShotFrameIsSampled) {
  Start();
  Spawn(30);
  Fire();
  Tick();
  EXPECT_EQ(state.ammo, 6);
  EXPECT_EQ(state.message, "");
  EXPECT_EQ(state.resultCount, 0);
}

// Each pass happens only while the impact is shown; the tenth one hides it, so the eleventh sample
// is not counted.
TEST_F(Rules, TheTenthPassHidesTheImpact) {
  Start();
  Spawn(30);
  Fire();
  for (int pass = 1; pass <= 10; ++pass) {
    EXPECT_TRUE(state.impactVisible) << "pass " << pass;
    Sample(kWhite);
    Tick();
  }
  EXPECT_FALSE(state.impactVisible);
  Sample(kWhite);
  Tick();  // no pass without the impact
  EXPECT_EQ(state.resultCount, 10);
  EXPECT_EQ(state.ammo, 5);
}

TEST_F(Rules, TwoSamplesBeforeATickAreScoredAsOne) {
  Start();
  Spawn(30);
  Fire();
  Sample(0x304050);
  // A second press while held, before the tick: its sample overwrites the first, and only one miss
  // is scored.
  OnMouseDown(state, services, kLeftButton);
  Sample(kWhite);  // the second colour replaces the first
  Tick();
  EXPECT_EQ(state.ammo, 5);
  EXPECT_EQ(state.trophies[kSquirrel], 0);
  EXPECT_EQ(state.message, "Raté");
}

// The tick scores whatever sample is waiting even though the second shot is still pending; the
// next sample counts as a later pass of the same shot.
TEST_F(Rules, ASecondShotBeforeTheTickIsScoredByALaterPassThatOnlyRewritesTheMessage) {
  Start();
  Spawn(30);
  Fire();
  Sample(kWhite);
  OnMouseDown(state, services, kLeftButton);  // second shot, not sampled yet
  Tick();                                     // first pass after the second shot: the miss
  EXPECT_EQ(state.ammo, 5);
  Sample(0x304050);
  Tick();
  EXPECT_EQ(state.message, "Touché");
  EXPECT_EQ(state.trophies[kSquirrel], 0);
  EXPECT_EQ(state.ammo, 5);
}

// The spawn hides the impact, so the tick finds no visible impact and leaves the white sample
// waiting.
TEST_F(Rules, ASpawnBetweenAShotAndItsScoringLeavesTheSampleForTheNextShot) {
  Start();
  Spawn(30);
  Fire();
  Spawn(90);  // duck; clears the impact, releases the rifle
  Sample(kWhite);  // the shot frame is still sampled, at (0, 0)
  Tick();
  EXPECT_EQ(state.ammo, 6);
  EXPECT_EQ(state.sampledColour, kWhite);
  // Firing shows the impact again, and the waiting white sample is scored as this shot's miss
  // without a new sample.
  Fire();  // the next shot, scored by the waiting colour before its own sample
  Tick();
  EXPECT_EQ(state.ammo, 5);
  EXPECT_EQ(state.message, "Raté");
}

// Six misses use up all six cartridges, but the game only ends on the following tick.
TEST_F(Rules, TheGameEndsOneTickAfterTheLastCartridge) {
  Start();
  Spawn(30);
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(state.gameOver);
    ShootAndScore(kWhite);
  }
  EXPECT_EQ(state.ammo, 0);
  EXPECT_FALSE(state.gameOver);
  Tick();
  EXPECT_TRUE(state.gameOver);
  Fire();
  EXPECT_FALSE(state.shotPending);  // no cartridge, no shot
  // A spawn does not clear gameOver, and later ticks keep the game over.
  Spawn(30);
  Tick();
  EXPECT_TRUE(state.gameOver);
}

// Each duck hit takes 100 off the interval. After 100 hits it reaches 0, and the last two hits
// leave it at 0 rather than going negative.
TEST_F(Rules, TheHundredthHitStopsTheSpawningAndItStaysStopped) {
  Start();
  Spawn(90);  // duck
  for (int hit = 1; hit <= 102; ++hit) ShootAndScore(0x103070);
  EXPECT_EQ(services.interval, 0);
  EXPECT_EQ(state.trophies[kDuck], 102);
  EXPECT_EQ(state.ammo, 6 + 102);
}

// In training a miss costs no cartridge and a hit adds none, but each hit still counts as a deer
// trophy and takes 100 off the interval (3 hits give 9700).
TEST_F(Rules, TrainingNeverEnds) {
  Start(/*training=*/true);
  Spawn(1);
  for (int i = 0; i < 20; ++i) ShootAndScore(kWhite);
  for (int i = 0; i < 3; ++i) ShootAndScore(0x103070);
  Tick();
  EXPECT_EQ(state.ammo, 6);
  EXPECT_FALSE(state.gameOver);
  EXPECT_EQ(state.trophies[kDeer], 3);
  EXPECT_EQ(services.interval, 9700);
}

// With no animal out yet, a hit still sets the message, adds a cartridge and speeds up the
// animals, but scores no trophy anywhere, row 0 included.
TEST_F(Rules, AHitBeforeTheFirstAnimalScoresNoTrophy) {
  Start();
  ASSERT_EQ(state.target, 0);
  ShootAndScore(0x103070);  // a cartridge of the shot frame
  EXPECT_EQ(state.message, "Touché");
  EXPECT_EQ(state.ammo, 7);
  EXPECT_EQ(services.interval, 9900);
  for (int i = 1; i <= kSpeciesCount; ++i) EXPECT_EQ(state.trophies[i], 0);
  EXPECT_EQ(state.trophies[0], 0);  // the unused row stays untouched
}

// A trophy count already at the int16 maximum stays there on a further hit instead of wrapping
// around.
TEST_F(Rules, TrophiesStopAtTheirLargestValue) {
  Start();
  Spawn(30);
  state.trophies[kSquirrel] = std::numeric_limits<std::int16_t>::max();
  ShootAndScore(0x103070);
  EXPECT_EQ(state.trophies[kSquirrel], std::numeric_limits<std::int16_t>::max());
}

}  // namespace
}  // namespace pelmora
