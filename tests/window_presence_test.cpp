// How the game window keeps its place on a desktop, decided without a window system: each
// row scripts what the window system says and when, and states what the window is asked to
// do. The real window under real window managers is real_window_test's.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/WindowPresence.h"

namespace pelmora {
namespace {

// A window whose state the row sets, and which writes down each request.
class ScriptedWindow final : public PresenceWindow {
 public:
  bool taken = true;
  bool covers = true;
  State state;
  std::vector<std::string> asked;

  bool DisplayTaken() const override { return taken; }
  State Now() const override { return state; }
  bool CoversDisplay(Point /*lastMove*/) const override { return covers; }
  void Map() override { asked.emplace_back("map"); }
  void Cover(Point& position) override {
    asked.emplace_back("cover");
    position = {0, 0};
  }
  void AskFocus() override { asked.emplace_back("focus"); }
  void AskPointer() override { asked.emplace_back("pointer"); }
  void SetSeen(bool seen) override { asked.emplace_back(seen ? "seen" : "unseen"); }
  void ShowAgain() override { asked.emplace_back("whole"); }
  void KeepPointer(bool keep) override { asked.emplace_back(keep ? "grab" : "release"); }
};

// At `atMs`, what happens (words in order: what the window system says, how the window now
// is, "pass" for one pass of the event pump), and every request that follows, in order.
struct Step {
  std::uint64_t atMs;
  const char* happens;
  const char* asked;
};
struct Row {
  const char* name;
  std::vector<Step> steps;
};

void Happen(const std::string& word, WindowPresence& presence, ScriptedWindow& window) {
  const auto set = [&](const char* prefix, bool& flag) {
    if (word.rfind(prefix, 0) != 0) return false;
    flag = word.back() == '1';
    return true;
  };
  if (set("taken=", window.taken) || set("covers=", window.covers) || set("hidden=", window.state.hidden) ||
      set("minimised=", window.state.minimised) || set("focused=", window.state.focused)) {
    return;
  }
  if (word == "show") return presence.Show();
  if (word == "pass") {
    presence.BeforeEvents();
    return presence.AfterEvents();
  }
  if (word == "motion") return presence.PlayerMoved();
  static const std::vector<std::pair<std::string, WindowChange>> kChanges = {
      {"shown", WindowChange::kShown},          {"restored", WindowChange::kRestored},
      {"hidden", WindowChange::kHidden},        {"focus+", WindowChange::kFocusGained},
      {"focus-", WindowChange::kFocusLost},     {"exposed", WindowChange::kExposed},
      {"moved", WindowChange::kMoved},          {"resized", WindowChange::kResized},
      {"wm", WindowChange::kWindowManagerArrived}, {"placed", WindowChange::kPlaced},
  };
  for (const auto& [name, change] : kChanges) {
    if (word == name) return presence.Change(change, {0, 19});
  }
  FAIL() << "no such happening: " << word;
}

const Row kRows[] = {
    {"ThePointerIsAskedFor3sAfterTheDisplayIsTakenAndAfterAFocusGainUntilThePlayerMovesIt",
     {{0, "show", "map focus"},
      {0, "pass", "pointer"},
      {3000, "pass", "pointer"},
      {3001, "pass", ""},
      {5000, "focus+", "grab"},
      {5000, "pass", "pointer"},
      {8000, "pass", "pointer"},
      {8001, "pass", ""},
      {9000, "focus+ motion pass", "grab"},
      {9500, "focus- pass", "release"}}},
    // A window manager that frames the window under a still pointer, or moves it inside its
    // frame, sends no motion; the last motion may have been for where the window stood before.
    {"AWindowPlacedAnewAsksWhereThePointerStandsEvenAfterThePlayerMovedIt",
     {{0, "taken=0 show", "map focus"},
      {0, "placed", ""},
      {100, "taken=1 motion pass", ""},
      {200, "placed", "pointer"},
      {300, "placed placed", "pointer pointer"}}},
    {"NothingIsAskedOfTheScreenBeforeTheDisplayIsTaken",
     {{0, "taken=0 show", "map focus"},
      {0, "covers=0 pass", ""},
      {500, "wm pass", ""},
      {1000, "pass", ""},
      {1500, "taken=1 focused=1 motion pass", "cover focus"}}},
    {"AWindowThatDoesNotCoverTheDisplayAsksAgainEvery500msDoublingTo8s",
     {{0, "motion show", "map focus"},
      {0, "covers=0 pass", "cover focus"},
      {500, "pass", "cover focus"},
      {1000, "pass", ""},
      {1500, "pass", "cover focus"},
      {3000, "pass", ""},
      {3500, "pass", "cover focus"},
      {7500, "pass", "cover focus"},
      {15000, "pass", ""},
      {15500, "pass", "cover focus"},
      {23000, "pass", ""},
      {23500, "pass", "cover focus"},
      // Covering again starts the count anew.
      {24000, "covers=1 pass", ""},
      {24500, "covers=0 pass", "cover focus"},
      {25000, "pass", "cover focus"}}},
    {"AMoveOrResizeFromAWindowManagerIsUndoneAtOnce",
     {{0, "motion show", "map focus"},
      {0, "pass", ""},
      {100, "covers=0 moved", "whole cover focus"},
      {200, "covers=1 resized", "whole"},
      {300, "covers=0 resized", "whole cover focus"},
      {400, "exposed", "whole"}}},
    {"UnseenTheWindowIsNeitherCoveredNorFocusedAndComesBackWhole",
     {{0, "motion show shown", "map focus whole focus"},
      {0, "pass", ""},
      {100, "hidden", "unseen"},
      {500, "covers=0 minimised=1 pass", ""},
      {600, "covers=1 minimised=0 restored", "seen whole focus"},
      // Minimised with no event said so: the next look finds it.
      {1000, "minimised=1 pass", "unseen"},
      {1500, "minimised=0 pass", "seen"},
      // On another workspace, once shown.
      {2000, "hidden=1 pass", "unseen"},
      {2100, "hidden=0 shown", "seen whole focus"}}},
    {"AMapLostToAStartingWindowManagerIsAskedAgainEachLookUntilShown",
     {{0, "motion hidden=1 show", "map focus"},
      {0, "pass", "map"},
      {400, "pass", ""},
      {500, "pass", "map"},
      {600, "hidden=0 shown", "whole focus"},
      {1000, "hidden=1 pass", "unseen"}}},
    {"AWindowManagerThatStartsGetsFullScreenAskedAfter500msAndTheKeyboardFor4s",
     {{0, "motion show", "map focus"},
      {0, "pass", ""},
      {1000, "wm", ""},
      {1499, "pass", ""},
      {1500, "pass", "cover focus"},
      {2000, "pass", "focus"},
      {2500, "focused=1 pass", ""},
      {3000, "focused=0 pass", "focus"},
      {5000, "pass", "focus"},
      {5500, "pass", ""},
      {6000, "pass", ""}}},
    {"AWindowManagerThatStartsWhileTheWindowIsMinimisedCoversItOnceBack",
     {{0, "motion show", "map focus"},
      {0, "pass", ""},
      {100, "minimised=1 hidden", "unseen"},
      {1000, "wm", ""},
      {1500, "pass", ""},
      {2000, "minimised=0 pass", "seen cover focus"},
      {2500, "focused=1 pass", ""}}},
};

class WindowPresenceRows : public ::testing::TestWithParam<Row> {};

TEST_P(WindowPresenceRows, AskWhatTheRowSays) {
  ManualClock clock(0);
  ScriptedWindow window;
  WindowPresence presence(clock, window);
  for (const Step& step : GetParam().steps) {
    clock.Set(step.atMs);
    window.asked.clear();
    std::istringstream words(step.happens);
    for (std::string word; words >> word;) Happen(word, presence, window);
    std::string asked;
    for (const std::string& request : window.asked) asked += (asked.empty() ? "" : " ") + request;
    EXPECT_EQ(asked, step.asked) << "at " << step.atMs << " ms, after \"" << step.happens << "\"";
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowPresenceRows, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace pelmora
