// The game window headless: loading, the event pump (input first, then the due ticks), mouse
// coordinates, unloading, ending, pointer confinement; the sound and the platform services.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL_mixer.h>

#include "platform/PlatformServices.h"
#include "platform_fixtures.h"

namespace pelmora::test {
namespace {

using Log = std::vector<std::string>;

// Each test gets a clock at 5000 ms, a recorder and a window bound to both, so timers count from
// 5000.
class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    // Asking for the handle loads the window; a failed load stops the test with the load error.
    ASSERT_NE(window.hWnd(), nullptr) << window.LoadError();
    // Clearing the log drops the "load" line, so each test starts from an empty record.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what the driver queued while loading
    events.log.clear();
  }

  // One pump, returning what it delivered.
  Log Pump() {
    // Clearing first means the returned log holds only what this one DoEvents delivered.
    events.log.clear();
    window.DoEvents();
    return events.log;
  }

  ManualClock clock{5000};
  RecordingEvents events;
  GameWindow window{clock, events};
};

TEST(WindowLoad, TheFirstHandleLoadsTheWindowOnceWithItsLookAndTimers) {
  ManualClock clock(1000);
  RecordingEvents events;
  GameWindow window(clock, events);
  EXPECT_FALSE(window.Loaded());
  EXPECT_TRUE(events.log.empty());  // nothing happens before the handle is asked for
  const WindowHandle handle = window.hWnd();
  ASSERT_NE(handle, nullptr) << window.LoadError();
  // A second request returns the same handle and does not load again, so the log holds a single
  // "load".
  EXPECT_EQ(window.hWnd(), handle);
  EXPECT_EQ(events.log, Log{"load"});

  SDL_Window* sdl = window.sdlWindow();
  EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Mistrane");
  const Uint32 flags = SDL_GetWindowFlags(sdl);
  EXPECT_NE(flags & SDL_WINDOW_BORDERLESS, 0u);
  EXPECT_EQ(flags & SDL_WINDOW_SKIP_TASKBAR, 0u);  // a player who switched away finds it there
  EXPECT_NE(flags & SDL_WINDOW_HIDDEN, 0u);  // showing is a separate step
  window.Show();
  EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_HIDDEN, 0u);

  EXPECT_EQ(window.tmrGibier.Interval(), 10000);
  EXPECT_EQ(window.tmrViseur.Interval(), 300);
  // The window's font draws the game's texts.
  for (std::string_view text : {"Raté", "Touché", "Trophées:"}) EXPECT_TRUE(window.font().CanDraw(text)) << text;

  // Timers count from the load.
  const auto viseurTicks = [&] { return std::count(events.log.begin(), events.log.end(), "viseur"); };
  // Loaded at 1000 with a 300 ms interval, viseur first falls due at 1300: 1299 gives no tick and
  // 1300 gives one.
  clock.Set(1299);
  window.DoEvents();
  EXPECT_EQ(viseurTicks(), 0);
  clock.Set(1300);
  window.DoEvents();
  EXPECT_EQ(viseurTicks(), 1);
}

TEST(WindowLoad, WithoutADisplayTheHandleIsNullWithAReasonAndNoLoadEvent) {
  // An unknown video driver name makes loading fail.
  const ScopedVariable noDisplay("SDL_VIDEODRIVER", "no-such-driver");
  ManualClock clock;
  RecordingEvents events;
  {
    GameWindow window(clock, events);
    EXPECT_EQ(window.hWnd(), nullptr);
    // A second request stays null, and the log is checked after the window is destroyed to show
    // that no load or unload fired.
    EXPECT_EQ(window.hWnd(), nullptr);
    EXPECT_NE(window.LoadError().find("no display"), std::string::npos) << window.LoadError();
    window.DoEvents();  // harmless
    EXPECT_EQ(window.ReadPixel(0, 0), dd::kInvalidColour);
    dd::DirectX7 dx;
    std::unique_ptr<dd::DirectDraw7> draw;
    // Creating the draw object on this driver fails with ERR_NODISPLAY and leaves a reason.
    EXPECT_EQ(dx.DirectDrawCreate("", draw), dd::ERR_NODISPLAY);
    EXPECT_FALSE(dx.LastError().empty());
  }
  EXPECT_TRUE(events.log.empty());
}

TEST_F(Window, InputComesFirstThenTheDueTicksGibierBeforeViseur) {
  clock.Advance(kGibierIntervalMs);  // both timers due
  PushMotion(10, 20);
  PushButton(SDL_BUTTON_RIGHT, 10, 20);
  PushKey(SDLK_ESCAPE);
  // The right button is reported as 2 with shift 0, and Escape as key code 27; gibier's tick comes
  // before viseur's.
  EXPECT_EQ(Pump(), (Log{"move 10 20", "down 2 0 10 20", "key 27", "gibier", "viseur"}));
  EXPECT_EQ(Pump(), Log{});  // nothing pending, nothing due
}

TEST_F(Window, MousePositionsAreClampedIntoTheScreen) {
  struct Case {
    int x, y;
    const char* seen;
  };
  // Positions are clamped into 1024 x 768: -99 becomes 0, 1024 becomes 1023, and 9000 becomes 767.
  const Case cases[] = {
      {0, 0, "0 0"},        {1023, 767, "1023 767"}, {-99, 300, "0 300"},  {1024, 300, "1023 300"},
      {500, -1, "500 0"},   {500, 768, "500 767"},   {-5, 9000, "0 767"},  {4000, -4000, "1023 0"},
  };
  for (const Case& c : cases) {
    PushMotion(c.x, c.y);
    PushButton(SDL_BUTTON_LEFT, c.x, c.y);
    EXPECT_EQ(Pump(), (Log{std::string("move ") + c.seen, std::string("down 1 0 ") + c.seen})) << c.x << "," << c.y;
  }
}

// Middle and X1 presses are dropped without a log line.
TEST_F(Window, OnlyTheLeftAndRightButtonsAreReported) {
  PushButton(SDL_BUTTON_MIDDLE, 1, 1);
  PushButton(SDL_BUTTON_X1, 1, 1);
  PushButton(SDL_BUTTON_LEFT, 1, 1);
  EXPECT_EQ(Pump(), Log{"down 1 0 1 1"});
}

TEST_F(Window, ClosingOrQuittingUnloadsOnceAndEndingStopsAllDispatch) {
  events.endOnUnload = &window;
  clock.Advance(20000);  // ticks are due, but ending comes first
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE, window.sdlWindow());
  PushType(SDL_QUIT);
  PushMotion(1, 1);
  // The close unloads, the handler ends the program, and the queued quit, the motion and the due
  // ticks are never delivered.
  EXPECT_EQ(Pump(), Log{"unload"});
  EXPECT_TRUE(window.Ended());
  PushMotion(2, 2);
  EXPECT_EQ(Pump(), Log{});
}

// With no endOnUnload set, the program goes on, yet the close after the quit brings no second
// unload.
TEST_F(Window, AQuitRequestUnloadsOnceEvenIfTheProgramGoesOn) {
  PushType(SDL_QUIT);
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE, window.sdlWindow());
  EXPECT_EQ(Pump(), Log{"unload"});
}

TEST_F(Window, EndingInsideATickSkipsTheRestOfThePump) {
  struct EndOnGibier : RecordingEvents {
    GameWindow* window = nullptr;
    void OnGibierTick() override {
      RecordingEvents::OnGibierTick();
      window->EndProgram();
    }
  };
  ManualClock clock2;
  EndOnGibier ending;
  // A second window is used, so its handler can hold a pointer to the window it ends.
  GameWindow other(clock2, ending);
  ending.window = &other;
  ASSERT_NE(other.hWnd(), nullptr);
  clock2.Advance(kGibierIntervalMs);
  other.DoEvents();
  // Gibier's handler ends the program, so viseur, though due, is not delivered.
  EXPECT_EQ(ending.log, (Log{"load", "gibier"}));  // no viseur after the end
}

TEST_F(Window, ThePointerIsKeptInTheWindowWhileItHasFocus) {
  window.Show();
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, window.sdlWindow());
  Pump();
  EXPECT_NE(SDL_GetWindowFlags(window.sdlWindow()) & SDL_WINDOW_MOUSE_GRABBED, 0u);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, window.sdlWindow());
  Pump();
  EXPECT_EQ(SDL_GetWindowFlags(window.sdlWindow()) & SDL_WINDOW_MOUSE_GRABBED, 0u);
}

TEST_F(Window, SettingTheSlowTimerFromATickCountsFromThatMoment) {
  struct Speeder : RecordingEvents {
    GameWindow* window = nullptr;
    void OnViseurTick() override {
      RecordingEvents::OnViseurTick();
      window->tmrGibier.SetInterval(window->tmrGibier.Interval() - 100);
    }
  };
  ManualClock clock2;
  Speeder speeder;
  GameWindow other(clock2, speeder);
  speeder.window = &other;
  ASSERT_NE(other.hWnd(), nullptr);
  // At 300 viseur ticks and sets gibier to 9900 ms counted from 300, so gibier is next due at
  // 10200 instead of 10000.
  clock2.Set(300);  // viseur: gibier becomes 9900 ms from 300
  other.DoEvents();
  EXPECT_EQ(other.tmrGibier.Interval(), 9900);
  speeder.log.clear();
  // With an interval of 0, viseur stays out of the log for the rest of the test.
  other.tmrViseur.SetInterval(0);
  clock2.Set(10000);
  other.DoEvents();
  EXPECT_TRUE(speeder.log.empty());
  clock2.Set(10200);
  other.DoEvents();
  EXPECT_EQ(speeder.log, Log{"gibier"});
}

TEST(Sound, AMissingOrBrokenFileIsSilentAndNothingFails) {
  TempFolder folder;
  // Writes a six-byte file holding only the start of a RIFF header, which cannot be decoded.
  WriteFile("Casse.wav", std::string("RIFF\0\0", 6));
  // Pelmora.wav is absent from the fresh folder; both sounds stay silent, name their file in the
  // reason, and can be played twice.
  for (const char* file : {"Pelmora.wav", "Casse.wav"}) {
    ShotSound sound(file);
    EXPECT_FALSE(sound.Audible()) << file;
    EXPECT_NE(sound.SilenceReason().find(std::string("\"") + file + "\""), std::string::npos) << sound.SilenceReason();
    sound.Play();
    sound.Play();
  }
}

TEST(Sound, AShotStartsAtOnceAndShotsOverlap) {
  TempFolder folder;
  WriteWav("Pelmora.wav");
  ShotSound sound;
  ASSERT_TRUE(sound.Audible()) << sound.SilenceReason();
  sound.Play();
  sound.Play();
  // Mix_Playing(-1) counts all busy channels, so a second shot took its own channel.
  EXPECT_EQ(Mix_Playing(-1), 2);  // both shots playing together, neither waited for
}

TEST(Sound, WithoutAnAudioDeviceTheShotIsSilent) {
  TempFolder folder;
  WriteWav("Pelmora.wav");
  // An unknown audio driver name leaves no device, so even a valid file is silent.
  const ScopedVariable noSound("SDL_AUDIODRIVER", "no-such-driver");
  ShotSound sound;
  EXPECT_FALSE(sound.Audible());
  EXPECT_FALSE(sound.SilenceReason().empty());
  sound.Play();
}

TEST(Services, JoinTheRandomSourceTheSlowTimerAndTheSound) {
  TempFolder folder;
  ManualClock clock;
  Timer gibier(clock, 10000);
  gibier.Start();
  RandomSource random;
  RandomSource reference;
  ShotSound sound;  // no file here: silent
  PlatformServices services(random, gibier, sound);
  // The services draw from the given source, matching the sequence of a second, freshly built
  // source.
  EXPECT_EQ(services.NextUniform(), reference.Next());
  EXPECT_EQ(services.NextUniform(), reference.Next());
  EXPECT_EQ(services.GibierInterval(), 10000);
  // The setter reaches the very timer the services were built with.
  services.SetGibierInterval(9900);
  EXPECT_EQ(gibier.Interval(), 9900);
  services.PlayShotSound();
}

}  // namespace
}  // namespace pelmora::test
