// The built programs in a real X window: each test starts its own Xvfb, runs Pelmora or
// Zazivuduzevi from the folder of built pictures as a player would, drives it with xdotool
// and reads the screen back from the X server. Some frames are kept as PNG files in the
// build's frames folder: docs/screenshot.png and docs/aim.png are copies of two of them.
//
// With PELMORA_TEST_WINDOWS_PACKAGE set to an unzipped Windows package, the same tests run its
// .exe files under Wine (PELMORA_TEST_WINE, the Wine loader), from the package's own folder.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "display/FrameLayout.h"
#include "display/Game.h"
#include "linux/child_process.h"
#include "display/SpriteSet.h"
#include "test_kit.h"
#include "game/GameState.h"
#include "game/Rules.h"

namespace pelmora {
namespace {

using namespace std::chrono_literals;
using test::Picture;

const std::filesystem::path kBinFolder = PELMORA_TEST_BIN_DIR;
const std::filesystem::path& kDataFolder = test::DataFolder();
const std::filesystem::path kFramesFolder = PELMORA_TEST_FRAMES_DIR;

std::filesystem::path WindowsPackage() {
  const char* folder = std::getenv("PELMORA_TEST_WINDOWS_PACKAGE");
  return folder != nullptr ? std::filesystem::path(folder) : std::filesystem::path();
}

// The command that starts `program`: the build's own, or the Windows package's under Wine.
std::vector<std::string> ProgramCommand(const std::string& program) {
  const std::filesystem::path package = WindowsPackage();
  if (package.empty()) return {(kBinFolder / program).string()};
  const char* wine = std::getenv("PELMORA_TEST_WINE");
  return {wine != nullptr ? wine : "wine", (package / (program + ".exe")).string()};
}

// SDL's drivers for a real window: X11 and no sound on Linux; under Wine, Windows' own, whose
// sound finds no device on a machine without one, where the game must play on silently.
std::vector<std::string> DriverVariables() {
  if (WindowsPackage().empty()) return {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"};
  return {"SDL_VIDEODRIVER=windows"};
}

// The folder a player starts the programs in: the build's data folder, or the package's own.
std::filesystem::path PlayerFolder() {
  const std::filesystem::path package = WindowsPackage();
  return package.empty() ? kDataFolder : package;
}

// ---- Processes ------------------------------------------------------------------------------------

using test::Child;
using test::ReadFile;
using test::Xvfb;

// ---- The X server ---------------------------------------------------------------------------------

// Polls `holds` until it is true, for at most `limit`; whether it came true.
template <typename Holds>
bool Eventually(Holds holds, std::chrono::milliseconds limit = 5s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!holds()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

// A screen dump as xwd writes it (a big-endian header, the window's name, its colours, then
// the pixels of a true-colour screen, 16 or 32 bits each), reduced to RGB565 the way SDL
// reduces a picture: each channel keeps its top bits.
std::optional<Picture> FromXwd(const std::string& dump) {
  const auto field = [&](int i) {
    std::uint32_t value = 0;
    for (int b = 0; b < 4; ++b) value = value << 8 | static_cast<std::uint8_t>(dump[static_cast<std::size_t>(4 * i + b)]);
    return value;
  };
  constexpr int kFields = 25, kZPixmap = 2, kColourBytes = 12;
  if (dump.size() < 4 * kFields || field(2) != kZPixmap) return std::nullopt;
  const int w = static_cast<int>(field(4)), h = static_cast<int>(field(5));
  const bool lsbFirst = field(7) == 0;
  const std::uint32_t bits = field(11), pitch = field(12);
  const std::uint32_t masks[3] = {field(14), field(15), field(16)};
  const std::size_t start = field(0) + static_cast<std::size_t>(field(19)) * kColourBytes;
  if ((bits != 16 && bits != 32) || masks[0] == 0 || masks[1] == 0 || masks[2] == 0 || dump.size() < start + static_cast<std::size_t>(pitch) * h) return std::nullopt;
  std::vector<std::uint16_t> pixels(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const char* row = dump.data() + start + static_cast<std::size_t>(y) * pitch;
    for (int x = 0; x < w; ++x) {
      std::uint32_t value = 0;
      const int bytes = static_cast<int>(bits / 8);
      for (int b = 0; b < bytes; ++b) {
        const auto byte = static_cast<std::uint8_t>(row[x * bytes + (lsbFirst ? bytes - 1 - b : b)]);
        value = value << 8 | byte;
      }
      std::uint32_t channels[3];
      for (int c = 0; c < 3; ++c) {
        const std::uint32_t v = (value & masks[c]) >> std::countr_zero(masks[c]);
        const int width = std::popcount(masks[c]);
        channels[c] = width <= 8 ? v << (8 - width) : v >> (width - 8);
      }
      pixels[static_cast<std::size_t>(y) * w + x] =
          static_cast<std::uint16_t>((channels[0] >> 3) << 11 | (channels[1] >> 2) << 5 | channels[2] >> 3);
    }
  }
  return Picture(w, h, std::move(pixels));
}

// An Xvfb of its own with a plain black root, and the tools that drive and read it.
class XServer {
 public:
  XServer(int width, int height, int depth)
      : width_(width),
        height_(height),
        server_({"-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth),
                 "-nolisten", "tcp", "-br", "-noreset"}),
        display_(server_.display()) {}

  bool Ready() const { return !display_.empty(); }
  const std::string& display() const { return display_; }
  int width() const { return width_; }
  int height() const { return height_; }
  std::string DisplayVariable() const { return "DISPLAY=" + display_; }

  // Runs a shell command against this display, bounded in time; true when it succeeds.
  bool Run(const std::string& command) const {
    const std::string line = "DISPLAY=" + display_ + " timeout 10 " + command + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
  }
  bool MoveMouse(int x, int y) const { return Run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y)); }
  bool Click(int xButton) const { return Run("xdotool click " + std::to_string(xButton)); }
  bool Key(const std::string& key) const { return Run("xdotool key " + key); }
  // What a shell command against this display prints, bounded in time.
  std::string Output(const std::string& command) const {
    const std::string line = "DISPLAY=" + display_ + " timeout 10 " + command + " 2>/dev/null";
    std::string text;
    if (FILE* pipe = ::popen(line.c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
      ::pclose(pipe);
    }
    return text;
  }

  // The whole screen as the X server shows it, reduced to RGB565.
  std::optional<Picture> Capture(const std::filesystem::path& folder) const {
    const std::filesystem::path file = folder / "screen.bmp";
    std::filesystem::remove(file);
    if (!Run("import -window root -depth 8 bmp3:" + file.string())) return std::nullopt;
    try {
      return Picture(file);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  // The whole screen as the X server holds it, or with `window` the part of the screen that
  // window covers, read straight from the server's dump (xwd) and reduced to RGB565: several
  // times faster than Capture, for a test that watches what shows from one moment to the
  // next. Nothing when the window is not viewable: the server gives no pixels of it then.
  std::optional<Picture> Grab(const std::string& window = {}) const {
    const std::string line = "DISPLAY=" + display_ + " timeout 10 xwd -silent " +
                             (window.empty() ? std::string("-root") : "-id " + window) + " 2>/dev/null";
    std::string dump;
    FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) dump.append(buffer, got);
    if (::pclose(pipe) != 0) return std::nullopt;
    return FromXwd(dump);
  }
  // Keeps the screen, or the part of it from `corner` on of the given size, as a PNG file
  // in the frames folder.
  bool KeepFrame(const std::string& name, Point corner = {0, 0}, Point size = {0, 0}) const {
    std::error_code ignored;
    std::filesystem::create_directories(kFramesFolder, ignored);
    const std::string crop = size.x > 0 ? " -crop " + std::to_string(size.x) + "x" + std::to_string(size.y) + "+" +
                                              std::to_string(corner.x) + "+" + std::to_string(corner.y) + " +repage"
                                        : "";
    return Run("import -window root -depth 8" + crop + " png:'" + (kFramesFolder / name).string() + "'");
  }

 private:
  int width_;
  int height_;
  Xvfb server_;
  std::string display_;
};

// ---- Reading the screen ---------------------------------------------------------------------------

// Whether two 565 colours agree within one step a channel (the server's own rounding).
bool Near(std::uint16_t a, std::uint16_t b) {
  const auto close = [](int x, int y) { return std::abs(x - y) <= 1; };
  return close(a >> 11, b >> 11) && close((a >> 5) & 0x3F, (b >> 5) & 0x3F) && close(a & 0x1F, b & 0x1F);
}

// The part of the drawn pixels of `sprite` at game point (x, y) that the screen shows, where
// the screen shows the game's frame at `scale` with its top-left corner at `origin`. Each
// game pixel is looked for at the centre of the screen pixels it is scaled to.
double ShownFraction(const Picture& screen, const Picture& sprite, int x, int y, double scale = 1.0,
                     Point origin = {0, 0}) {
  int drawn = 0, shown = 0;
  for (int j = 0; j < sprite.height(); ++j) {
    for (int i = 0; i < sprite.width(); ++i) {
      if (!sprite.Opaque(i, j)) continue;
      const int sx = origin.x + static_cast<int>((x + i + 0.5) * scale);
      const int sy = origin.y + static_cast<int>((y + j + 0.5) * scale);
      if (sx < 0 || sy < 0 || sx >= screen.width() || sy >= screen.height()) continue;
      ++drawn;
      if (Near(screen.At(sx, sy), sprite.At(i, j))) ++shown;
    }
  }
  return drawn == 0 ? 0.0 : static_cast<double>(shown) / drawn;
}

bool Shows(const Picture& screen, const Picture& sprite, int x, int y) {
  return ShownFraction(screen, sprite, x, y) > 0.99;
}

// Red pixels in the box where the game writes its texts.
int RedTextPixels(const Picture& screen) {
  int red = 0;
  for (int y = kTextTop; y < kTextTop + kTextHeight; ++y) {
    for (int x = kTextLeft; x < kTextLeft + kTextWidth; ++x) red += screen.At(x, y) == test::To565(kRed) ? 1 : 0;
  }
  return red;
}

// The windows that xev, watching the root window's substructure, saw mapped, other than
// single-pixel ones (Wine maps a few of its own, out of sight at (-1, -1)). A window whose
// creation xev did not see counts.
int CountMappedWindows(const std::string& xevText) {
  std::map<unsigned long, bool> tiny;  // by window: whether it was created single-pixel
  int mapped = 0;
  std::istringstream lines(xevText);
  std::string line, previous;
  while (std::getline(lines, line)) {
    unsigned long window = 0;
    int w = 0, h = 0;
    if (previous.rfind("CreateNotify", 0) == 0 &&
        std::sscanf(line.c_str(), " parent %*s window %lx, (%*d,%*d), width %d, height %d", &window, &w, &h) == 3) {
      tiny[window] = w <= 1 && h <= 1;
    } else if (previous.rfind("MapNotify", 0) == 0 && std::sscanf(line.c_str(), " event %*s window %lx,", &window) == 1) {
      const auto created = tiny.find(window);
      mapped += created != tiny.end() && created->second ? 0 : 1;
    }
    previous = line;
  }
  return mapped;
}

int CountNotBlack(const Picture& screen, int left, int top, int right, int bottom) {
  int lit = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) lit += screen.At(x, y) != 0 ? 1 : 0;
  }
  return lit;
}

// ---- The fixture ----------------------------------------------------------------------------------

class RealWindowTest : public ::testing::Test {
 protected:
  // Under Wine each test ends its session, so that the next program finds its own screen: a
  // session keeps the size of the screen it started on.
  void TearDown() override {
    if (WindowsPackage().empty()) return;
    game_.reset();
    EXPECT_EQ(std::system("wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1"), 0);
  }

  void StartServer(int width, int height, int depth) {
    x_ = std::make_unique<XServer>(width, height, depth);
    ASSERT_TRUE(x_->Ready()) << "Xvfb did not start";
    // The pointer starts at the top-left corner, where the rifle stands before it moves.
    ASSERT_TRUE(x_->MoveMouse(0, 0));
  }

  std::vector<std::string> Environment() const {
    std::vector<std::string> variables = DriverVariables();
    variables.push_back(x_->DisplayVariable());
    return variables;
  }

  // Starts a program from `data` as the current folder.
  void StartProgram(const std::string& program, const std::filesystem::path& data = PlayerFolder()) {
    game_ = std::make_unique<Child>(ProgramCommand(program), data,
                                    Environment(),
                                    scratch_.path() / "out.txt", scratch_.path() / "err.txt");
  }

  // Captures the screen until `seen` holds of it, for at most `limit`.
  template <typename Seen>
  std::optional<Picture> CaptureWhen(Seen seen, std::chrono::milliseconds limit = 10s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    std::optional<Picture> screen;
    do {
      screen = x_->Capture(scratch_.path());
      if (screen && seen(*screen)) return screen;
      std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < until && game_->Running());
    return std::nullopt;
  }

  const Picture& Sprite(std::string_view file) {
    for (const auto& [name, picture] : sprites_) {
      if (name == file) return *picture;
    }
    sprites_.emplace_back(std::string(file), std::make_unique<Picture>(kDataFolder / std::string(file)));
    return *sprites_.back().second;
  }

  // Waits until the rifle stands at (x, y), drawn over whatever lies there: the game has taken
  // the pointer's move.
  bool RifleAt(int x, int y) {
    double shown = 0;
    const bool there = CaptureWhen([&](const Picture& s) {
      shown = ShownFraction(s, Sprite("Fusil.bmp"), x, y);
      return shown > 0.99;
    }, 5s).has_value();
    if (!there) std::printf("the rifle at (%d, %d): %.3f of it shows\n", x, y, shown);
    return there;
  }

  // The first frame: the title, which goes at the first press, shows at (250, 250). A Wine
  // session's first program may take many seconds to start on a busy machine.
  std::optional<Picture> WaitForFirstFrame() {
    return CaptureWhen([this](const Picture& s) { return Shows(s, Sprite("Titre.bmp"), 250, 250); }, 30s);
  }

  test::ScratchFolder scratch_;
  std::unique_ptr<XServer> x_;
  std::unique_ptr<Child> game_;
  std::vector<std::pair<std::string, std::unique_ptr<Picture>>> sprites_;
};

TEST_F(RealWindowTest, FirstFrameShowsLandscapeTitleRifleAtOriginAndSixCartridges) {
  ASSERT_NO_FATAL_FAILURE(StartServer(kFrameWidth, kFrameHeight, 16));
  StartProgram("Pelmora");

  const std::optional<Picture> screen = WaitForFirstFrame();
  ASSERT_TRUE(screen) << "no first frame; stderr: " << ReadFile(scratch_.path() / "err.txt");

  // Everything the first frame shows, painted from the pictures in drawing order.
  std::vector<std::uint16_t> expected(static_cast<std::size_t>(kFrameWidth) * kFrameHeight);
  const auto paint = [&](const Picture& p, int x, int y) {
    for (int j = 0; j < p.height(); ++j) {
      for (int i = 0; i < p.width(); ++i) {
        if (p.Opaque(i, j)) expected[static_cast<std::size_t>((y + j) * kFrameWidth + x + i)] = p.At(i, j);
      }
    }
  };
  paint(Sprite("Fond.bmp"), 0, 0);
  paint(Sprite("Fusil.bmp"), 0, 0);
  for (int i = 1; i <= 6; ++i) paint(Sprite("Cartouche.bmp"), 10 * i, 750);
  paint(Sprite("Titre.bmp"), 250, 250);
  int wrong = 0;
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      wrong += Near(screen->At(x, y), expected[static_cast<std::size_t>(y * kFrameWidth + x)]) ? 0 : 1;
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels that differ from the landscape with the title, the rifle at (0, 0) and six cartridges";
  EXPECT_FALSE(Shows(*screen, Sprite("Cartouche.bmp"), 70, 750));
}

TEST_F(RealWindowTest, MissShowsRateWithOneCartridgeFewer) {
  ASSERT_NO_FATAL_FAILURE(StartServer(kFrameWidth, kFrameHeight, 16));
  StartProgram("Pelmora");
  const std::optional<Picture> first = WaitForFirstFrame();
  ASSERT_TRUE(first);
  ASSERT_EQ(RedTextPixels(*first), 0);

  // Before the first animal (10 s) nothing but white stands where the shot lands.
  ASSERT_TRUE(x_->MoveMouse(400, 300));
  ASSERT_TRUE(x_->Click(3));  // hold, and the title goes
  ASSERT_TRUE(RifleAt(400, 300)) << "the rifle is not held at (400, 300)";
  ASSERT_TRUE(x_->Click(1));  // fire

  const std::optional<Picture> screen =
      CaptureWhen([](const Picture& s) { return RedTextPixels(s) > 100; }, 5s);
  ASSERT_TRUE(screen) << "no \"Raté\" after the shot";
  EXPECT_TRUE(Shows(*screen, Sprite("Cartouche.bmp"), 50, 750));
  EXPECT_FALSE(Shows(*screen, Sprite("Cartouche.bmp"), 60, 750)) << "still six cartridges";
  EXPECT_FALSE(Shows(*screen, Sprite("Titre.bmp"), 250, 250)) << "the press did not hide the title";
}

TEST_F(RealWindowTest, EscapeEndsWithExitZeroAndLeavesNothingOnScreen) {
  ASSERT_NO_FATAL_FAILURE(StartServer(kFrameWidth, kFrameHeight, 16));
  StartProgram("Pelmora");
  ASSERT_TRUE(WaitForFirstFrame());

  ASSERT_TRUE(x_->Key("Escape"));

  EXPECT_EQ(game_->Wait(5s), std::optional<int>(kExitSuccess));
  const std::optional<Picture> screen = x_->Capture(scratch_.path());
  ASSERT_TRUE(screen);
  EXPECT_EQ(CountNotBlack(*screen, 0, 0, kFrameWidth, kFrameHeight), 0) << "the game left something on the screen";
}

// Every window an X server maps, as xev reports it watching the root window's substructure.
// Mark() shows what xev has reported so far is whole: it sets a property of the root window,
// new each time, until xev reports that too (the X server sends xev its events in order, so
// every window mapped before then has been reported). Marked before what it watches starts,
// it shows that xev was listening.
class WindowWatcher {
 public:
  WindowWatcher(const XServer& x, const std::filesystem::path& folder)
      : x_(x),
        file_(folder / "xev.txt"),
        xev_({"xev", "-root", "-event", "substructure", "-event", "property"}, {}, {x.DisplayVariable()}, file_,
             "/dev/null") {}

  bool Mark(std::chrono::milliseconds limit = 10s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      // A property that xev may have missed is set again under a new name.
      const std::string name = "_PELMORA_MARK_" + std::to_string(++marks_);
      if (!x_.Run("xprop -root -f " + name + " 8s -set " + name + " 1")) return false;
      const auto retry = std::min(until, std::chrono::steady_clock::now() + 1s);
      do {
        if (Reported().find("(" + name + ")") != std::string::npos) return true;
        std::this_thread::sleep_for(50ms);
      } while (std::chrono::steady_clock::now() < retry);
    }
    return false;
  }
  std::string Reported() const { return ReadFile(file_); }

 private:
  const XServer& x_;
  std::filesystem::path file_;
  Child xev_;
  int marks_ = 0;
};

// Whether the game's window is ever mapped, as a watcher listening from before the game starts
// sees it: not when a picture is missing, as the game ends with its line before it shows its
// window; and, the control, when all are there.
struct MappedRow {
  const char* name;
  const char* missing;  // the picture taken out of the data, or nullptr
};
void PrintTo(const MappedRow& row, std::ostream* os) { *os << row.name; }
const MappedRow kMappedRows[] = {
    {"MissingDeerEndsWithOneLineBeforeTheWindowShows", "Cerf.bmp"},
    {"AllPicturesShowTheWindow", nullptr},
};

class WindowMappedTest : public RealWindowTest, public ::testing::WithParamInterface<MappedRow> {};

TEST_P(WindowMappedTest, OnlyAGameThatStartsMapsItsWindow) {
  const MappedRow& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartServer(kFrameWidth, kFrameHeight, 16));
  test::ScratchFolder data;
  std::filesystem::copy(kDataFolder, data.path(), std::filesystem::copy_options::recursive);
  if (row.missing != nullptr) std::filesystem::remove(data.path() / row.missing);
  WindowWatcher watcher(*x_, scratch_.path());
  ASSERT_TRUE(watcher.Mark()) << "xev does not listen";

  StartProgram("Pelmora", data.path());

  if (row.missing != nullptr) {
    const std::optional<int> status = game_->Wait(10s);
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_NE(*status, kExitSuccess);
    const std::string errors = ReadFile(scratch_.path() / "err.txt");
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(errors.rfind("Pelmora: cannot load picture \"" + std::string(row.missing) + "\"", 0), 0u) << errors;
  } else {
    ASSERT_TRUE(WaitForFirstFrame()) << "no first frame; stderr: " << ReadFile(scratch_.path() / "err.txt");
    ASSERT_TRUE(x_->Key("Escape"));
    EXPECT_EQ(game_->Wait(5s), std::optional<int>(kExitSuccess));
  }
  ASSERT_TRUE(watcher.Mark()) << "xev did not report all that came before";
  const std::string xev = watcher.Reported();
  if (row.missing != nullptr) {
    EXPECT_EQ(CountMappedWindows(xev), 0) << "the window was shown:\n" << xev;
  } else {
    EXPECT_GE(CountMappedWindows(xev), 1) << "the watcher did not see the game's window mapped:\n" << xev;
  }
  const std::optional<Picture> screen = x_->Capture(scratch_.path());
  ASSERT_TRUE(screen);
  EXPECT_EQ(CountNotBlack(*screen, 0, 0, kFrameWidth, kFrameHeight), 0) << "the game left something on the screen";
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowMappedTest, ::testing::ValuesIn(kMappedRows),
                         [](const ::testing::TestParamInfo<MappedRow>& param) { return std::string(param.param.name); });

// ---- Hostile machines ------------------------------------------------------------------------------

// The game on machines that make starting hard. Either it plays, its window showing, until
// Escape; or it ends by itself with its one line and exit status 1. Either way it writes
// nothing (HOME and XDG_CACHE_HOME are empty folders, and stay so), holds at most 400 MB, and
// uses the real drivers of the machine: no SDL driver is named.
struct HostileMachine {
  const char* name;
  std::vector<std::string> env;  // besides the X server's DISPLAY; "-NAME" removes NAME
  rlim_t addressSpace;           // 0: unlimited
  bool stderrClosed;
  bool plays;  // else: "Pelmora: cannot open the display: ..." and exit status 1
};
void PrintTo(const HostileMachine& c, std::ostream* os) { *os << c.name; }

constexpr rlim_t kMegabyte = 1024 * 1024;
const HostileMachine kHostileMachines[] = {
    {"GoodStartWritesNothingAndSaysNothing", {}, 0, false, true},
    {"AddressSpaceOf300MB", {}, 300 * kMegabyte, false, true},
    {"AddressSpaceOf400MB", {}, 400 * kMegabyte, false, true},
    {"StandardErrorClosedAndNoSoundDevice", {}, 0, true, true},
    {"NoDisplayVariable", {"-DISPLAY"}, 0, false, false},
    {"DisplayWithNoServer", {"DISPLAY=:4242"}, 0, false, false},
    {"GarbageDisplay", {"DISPLAY=no such display!"}, 0, false, false},
};

// The names and sizes of the files in a folder, for seeing that nothing changed in it.
std::string Listing(const std::filesystem::path& folder) {
  std::string listing;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    listing += entry.path().string() + " " +
               (entry.is_regular_file() ? std::to_string(entry.file_size()) : std::string("-")) + "\n";
  }
  return listing;
}

// The processes still running whose environment holds `entry` ("HOME=/tmp/..."): what a
// program started with that entry left behind. Each is listed as "pid name" on a line, and
// ended, so that it does not outlive the test either.
std::string EndLeftovers(const std::string& entry) {
  std::string left;
  for (const auto& process : std::filesystem::directory_iterator("/proc")) {
    const std::string name = process.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // Another user's process, or one that just ended, cannot be read: it is none of the game's.
    const auto readable = [](const std::filesystem::path& file) {
      std::ifstream in(file, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string environment = readable(process.path() / "environ");
    bool holds = false;
    for (std::size_t at = 0; at < environment.size() && !holds;) {
      const std::size_t end = std::min(environment.find('\0', at), environment.size());
      holds = environment.compare(at, end - at, entry) == 0;
      at = end + 1;
    }
    if (!holds) continue;
    std::string command = readable(process.path() / "comm");
    if (!command.empty() && command.back() == '\n') command.pop_back();
    left += name + " " + command + "\n";
    ::kill(static_cast<pid_t>(std::stol(name)), SIGKILL);
  }
  return left;
}

class HostileMachineTest : public RealWindowTest, public ::testing::WithParamInterface<HostileMachine> {};

TEST_P(HostileMachineTest, PlaysOrEndsWithItsLineAndWritesNothing) {
  const HostileMachine& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartServer(kFrameWidth, kFrameHeight, 16));
  test::ScratchFolder home, cache;
  const std::string dataBefore = Listing(kDataFolder);
  // A bare X session: no session bus, no runtime folder.
  std::vector<std::string> env = {x_->DisplayVariable(),
                                  "-SDL_VIDEODRIVER",
                                  "-SDL_AUDIODRIVER",
                                  "-DBUS_SESSION_BUS_ADDRESS",
                                  "-XDG_RUNTIME_DIR",
                                  "HOME=" + home.path().string(),
                                  "XDG_CACHE_HOME=" + cache.path().string()};
  env.insert(env.end(), c.env.begin(), c.env.end());
  const std::filesystem::path err = c.stderrClosed ? std::filesystem::path("-") : scratch_.path() / "err.txt";
  game_ = std::make_unique<Child>(std::vector<std::string>{(kBinFolder / "Pelmora").string()}, kDataFolder, env,
                                  scratch_.path() / "out.txt", err, -1, c.addressSpace);

  if (c.plays) {
    ASSERT_TRUE(WaitForFirstFrame()) << "no first frame; stderr: " << ReadFile(scratch_.path() / "err.txt");
    ASSERT_TRUE(x_->Key("Escape"));
    EXPECT_EQ(game_->Wait(5s), std::optional<int>(kExitSuccess));
    if (!c.stderrClosed) {
      EXPECT_EQ(ReadFile(err), "");
    }
  } else {
    EXPECT_EQ(game_->Wait(5s), std::optional<int>(kExitStartFailure)) << "it did not end by itself in 5 s";
    const std::string errors = ReadFile(err);
    EXPECT_EQ(errors.rfind("Pelmora: cannot open the display: ", 0), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  }
  EXPECT_EQ(Listing(home.path()), "") << "written in HOME";
  EXPECT_EQ(Listing(cache.path()), "") << "written in XDG_CACHE_HOME";
  EXPECT_EQ(Listing(kDataFolder), dataBefore) << "written in the data folder";
  EXPECT_EQ(EndLeftovers("HOME=" + home.path().string()), "") << "left running after the game ended";
  EXPECT_LE(game_->PeakKilobytes(), 400 * 1024);
  std::printf("%s: peak %ld kB\n", c.name, game_->PeakKilobytes());
}

// The control beside those rows: on a machine with dbus-x11 (the tests install it) a message
// bus client in the same bare session does launch a bus, which the checks above see, in HOME
// and left running.
TEST_F(RealWindowTest, ABusClientInABareSessionLaunchesABusThatTheChecksSee) {
  // Without dbus-x11's launcher nothing launches a bus, and the rows above have less to catch.
  if (std::system("command -v dbus-launch >/dev/null") != 0) GTEST_SKIP() << "no dbus-launch: no bus is ever launched";
  ASSERT_NO_FATAL_FAILURE(StartServer(1024, 768, 16));
  test::ScratchFolder home;
  Child client({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                "org.freedesktop.DBus.GetId"},
               {}, {x_->DisplayVariable(), "-DBUS_SESSION_BUS_ADDRESS", "-XDG_RUNTIME_DIR", "HOME=" + home.path().string()},
               "/dev/null", "/dev/null");
  EXPECT_EQ(client.Wait(10s), std::optional<int>(0)) << "no bus launched (is dbus-x11 installed?)";
  EXPECT_NE(Listing(home.path()), "");
  const std::string left = EndLeftovers("HOME=" + home.path().string());
  EXPECT_NE(left.find("dbus-daemon"), std::string::npos) << left;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileMachineTest, ::testing::ValuesIn(kHostileMachines),
                         [](const ::testing::TestParamInfo<HostileMachine>& param) { return std::string(param.param.name); });

// Started as Explorer starts it, a Windows program has no standard error: the line shows in a
// message box named after the program, and the program ends with 1 once the box is closed.
TEST_F(RealWindowTest, WithoutStandardErrorTheLineShowsInAMessageBox) {
  if (WindowsPackage().empty()) GTEST_SKIP() << "a Linux program always has a standard error";
  ASSERT_NO_FATAL_FAILURE(StartServer(kFrameWidth, kFrameHeight, 16));
  test::ScratchFolder package;
  std::filesystem::copy(WindowsPackage(), package.path(), std::filesystem::copy_options::recursive);
  std::filesystem::remove(package.path() / "Cerf.bmp");
  // Wine's "start" runs it through the shell, with no standard handles, from the package's
  // folder; /wait passes its exit status on.
  const auto windowsPath = [](const std::filesystem::path& path) {
    std::string text = "Z:" + path.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
  };
  const char* wine = std::getenv("PELMORA_TEST_WINE");
  game_ = std::make_unique<Child>(
      std::vector<std::string>{wine != nullptr ? wine : "wine", "start", "/wait", "/d", windowsPath(package.path()),
                               windowsPath(package.path() / "Pelmora.exe")},
      package.path(), std::vector<std::string>{x_->DisplayVariable()}, scratch_.path() / "out.txt",
      scratch_.path() / "err.txt");

  // Wine takes its time to start on a busy machine, and paints the box after it maps it.
  ASSERT_TRUE(Eventually([&] { return x_->Run("xdotool search --name '^Pelmora$'") || !game_->Running(); }, 45s) &&
              game_->Running())
      << "no message box";
  const std::optional<Picture> screen =
      CaptureWhen([](const Picture& s) { return CountNotBlack(s, 312, 284, 712, 484) > 10000; }, 15s);
  EXPECT_TRUE(screen) << "nothing shows in the middle of the screen";
  EXPECT_TRUE(game_->Running()) << "the program did not wait for the box";

  ASSERT_TRUE(x_->Run("sh -c 'xdotool key --window $(xdotool search --name ^Pelmora$) Return'"));
  EXPECT_EQ(game_->Wait(10s), std::optional<int>(kExitStartFailure));
  EXPECT_EQ(ReadFile(scratch_.path() / "err.txt"), "");
}

TEST_F(RealWindowTest, TrainingBringsTheDeerOnTheRealClock) {
  ASSERT_NO_FATAL_FAILURE(StartServer(kFrameWidth, kFrameHeight, 16));
  StartProgram("Zazivuduzevi");
  ASSERT_TRUE(WaitForFirstFrame());
  ASSERT_TRUE(x_->MoveMouse(330, 280));  // the rifle stays clear of the deer
  ASSERT_TRUE(x_->Click(3));  // hold: in training a new animal does not release the rifle
  ASSERT_TRUE(RifleAt(330, 280)) << "the rifle is not held at (330, 280)";

  const Point deer = kAnimalPlaces[kDeer];
  const std::optional<Picture> screen = CaptureWhen(
      [&](const Picture& s) { return Shows(s, Sprite("Cerf.bmp"), deer.x, deer.y); }, 15s);
  ASSERT_TRUE(screen) << "no deer after ten seconds";
  EXPECT_FALSE(Shows(*screen, Sprite("Titre.bmp"), 250, 250));
  EXPECT_TRUE(x_->KeepFrame("screenshot.png"));
}

// Held, the mouse's place against the screen's centre steers the sway: far to the upper left
// it drifts the crosshair up and to the left until both parts stand at -12. The shot lands at
// the crosshair's centre plus four times the sway: 48 pixels further up and to the left.
TEST_F(RealWindowTest, HeldShotLandsAtTheCrosshairPlusFourTimesItsSway) {
  ASSERT_NO_FATAL_FAILURE(StartServer(kFrameWidth, kFrameHeight, 16));
  StartProgram("Zazivuduzevi");  // a new animal does not release the rifle
  ASSERT_TRUE(WaitForFirstFrame());
  constexpr Point kAim = {300, 200};
  constexpr int kSway = -12;  // the held sway's limit
  ASSERT_TRUE(x_->MoveMouse(kAim.x, kAim.y));
  ASSERT_TRUE(x_->Click(3));  // hold
  ASSERT_TRUE(RifleAt(kAim.x, kAim.y)) << "the rifle is not held at the aim";
  ASSERT_TRUE(x_->MoveMouse(20, 10));  // -5 and -4 a tick
  const Point crosshair = {kAim.x + kSway + kCrosshairOffset.x, kAim.y + kSway + kCrosshairOffset.y};
  std::optional<Picture> screen =
      CaptureWhen([&](const Picture& s) { return Shows(s, Sprite("Viseur.bmp"), crosshair.x, crosshair.y); }, 5s);
  ASSERT_TRUE(screen) << "the crosshair did not drift to its limit";

  ASSERT_TRUE(x_->Click(1));  // fire
  const Point mark = {crosshair.x + kCrosshairMark.x, crosshair.y + kCrosshairMark.y};
  const Point impact = {mark.x + kSwayBeyondCrosshair * kSway, mark.y + kSwayBeyondCrosshair * kSway};
  screen = CaptureWhen([&](const Picture& s) { return Shows(s, Sprite("Impact.bmp"), impact.x, impact.y); }, 5s);
  ASSERT_TRUE(screen) << "no impact mark at (" << impact.x << ", " << impact.y << ")";
  EXPECT_TRUE(Shows(*screen, Sprite("Viseur.bmp"), crosshair.x, crosshair.y)) << "the sway moved";
  EXPECT_TRUE(x_->KeepFrame("aim.png", {kAim.x + 20, kAim.y - 80}, {200, 150}));
}

// Aimed into each band of the screen, the rifle shows the picture that fits there, whole and
// exactly as built: the ordinary one, the right one clamped to x = 870, the low one clamped
// to y = 686 and the corner one clamped to both.
TEST_F(RealWindowTest, EachBandOfTheScreenShowsItsRiflePictureWhole) {
  ASSERT_NO_FATAL_FAILURE(StartServer(kFrameWidth, kFrameHeight, 16));
  StartProgram("Pelmora");
  ASSERT_TRUE(WaitForFirstFrame());
  ASSERT_TRUE(x_->Click(3));  // the first press hides the title; the second lets the rifle roam again
  ASSERT_TRUE(x_->Click(3));
  struct Band {
    const char* frame;
    Point aim;
    const char* rifle;
    Point at;
  };
  constexpr Band kBands[] = {
      {"rifle-ordinary.png", {420, 300}, "Fusil.bmp", {420, 300}},
      {"rifle-right.png", {930, 240}, "Fusil Droite.bmp", {870, 240}},
      {"rifle-bottom.png", {420, 720}, "Fusil Bas.bmp", {420, 686}},
      {"rifle-corner.png", {960, 730}, "Fusil Droite Bas.bmp", {870, 686}},
  };
  for (const Band& band : kBands) {
    SCOPED_TRACE(band.rifle);
    ASSERT_TRUE(x_->MoveMouse(band.aim.x, band.aim.y));
    const Picture& rifle = Sprite(band.rifle);
    // Only the cartridges are drawn over the rifle, and they lie left of these placements.
    const std::optional<Picture> screen =
        CaptureWhen([&](const Picture& s) { return ShownFraction(s, rifle, band.at.x, band.at.y) == 1.0; }, 5s);
    EXPECT_TRUE(screen) << "the rifle is not whole at (" << band.at.x << ", " << band.at.y << ")";
    EXPECT_TRUE(x_->KeepFrame(band.frame));
  }
}

TEST_F(RealWindowTest, WideScreenLetterboxesAndMapsThePointerToGamePixels) {
  ASSERT_NO_FATAL_FAILURE(StartServer(1920, 1080, 24));
  StartProgram("Pelmora");
  // 1024 x 768 scaled to the full height 1080 is 1440 wide: 240-pixel bars on either side.
  constexpr double kScale = 1080.0 / 768.0;
  constexpr Point kOrigin = {240, 0};
  const auto gameFrameShows = [&](const Picture& s, const Picture& sprite, int x, int y) {
    return ShownFraction(s, sprite, x, y, kScale, kOrigin);
  };
  std::optional<Picture> screen =
      CaptureWhen([&](const Picture& s) { return gameFrameShows(s, Sprite("Titre.bmp"), 250, 250) > 0.95; });
  ASSERT_TRUE(screen) << "no first frame; stderr: " << ReadFile(scratch_.path() / "err.txt");
  EXPECT_EQ(CountNotBlack(*screen, 0, 0, 240, 1080), 0) << "left bar";
  EXPECT_EQ(CountNotBlack(*screen, 1680, 0, 1920, 1080), 0) << "right bar";
  EXPECT_GT(gameFrameShows(*screen, Sprite("Fond.bmp"), 0, 0), 0.5) << "the landscape fills the middle";

  // The pointer over game pixel (300, 200) puts the rifle's corner there, to the pixel: the
  // first screen pixel that starts inside that game pixel's scaled square.
  const Point target = {300, 200};
  ASSERT_TRUE(x_->MoveMouse(kOrigin.x + static_cast<int>(std::ceil(target.x * kScale)),
                            kOrigin.y + static_cast<int>(std::ceil(target.y * kScale))));
  ASSERT_TRUE(x_->Click(3));  // a press hides the title and holds the rifle there
  const Picture& gun = Sprite("Fusil.bmp");
  screen = CaptureWhen([&](const Picture& s) { return gameFrameShows(s, gun, target.x, target.y) > 0.9; }, 5s);
  ASSERT_TRUE(screen) << "the rifle is not at game pixel (300, 200)";
  for (const Point off : {Point{-1, 0}, Point{1, 0}, Point{0, -1}, Point{0, 1}}) {
    EXPECT_LT(gameFrameShows(*screen, gun, target.x + off.x, target.y + off.y),
              gameFrameShows(*screen, gun, target.x, target.y))
        << "the rifle fits better at (" << target.x + off.x << ", " << target.y + off.y << ")";
  }

  // Released, the rifle follows the pointer onto the left bar as far as the game's left edge.
  ASSERT_TRUE(x_->Click(3));
  ASSERT_TRUE(x_->MoveMouse(100, 540));
  const int edgeY = static_cast<int>(540 / kScale);
  screen = CaptureWhen([&](const Picture& s) { return gameFrameShows(s, gun, 0, edgeY) > 0.9; }, 5s);
  EXPECT_TRUE(screen) << "the rifle did not go to the left edge at y = " << edgeY;

  ASSERT_TRUE(x_->Key("Escape"));
  EXPECT_EQ(game_->Wait(5s), std::optional<int>(kExitSuccess));
}

// ---- On a player's desktop --------------------------------------------------------------------------

// The share of one core a process took over `span`, from its processor time in /proc.
double CoreShare(pid_t pid, std::chrono::milliseconds span) {
  const auto ticks = [pid] {
    std::istringstream stat(ReadFile("/proc/" + std::to_string(pid) + "/stat"));
    std::string field;
    long long user = 0, system = 0;
    // The name, field 2, is in parentheses and may hold spaces: count from after it.
    std::getline(stat, field, ')');
    for (int i = 3; i <= 15 && stat >> field; ++i) {
      if (i == 14) user = std::atoll(field.c_str());
      if (i == 15) system = std::atoll(field.c_str());
    }
    return user + system;
  };
  const long long before = ticks();
  std::this_thread::sleep_for(span);
  const long long after = ticks();
  return static_cast<double>(after - before) / static_cast<double>(::sysconf(_SC_CLK_TCK)) /
         std::chrono::duration<double>(span).count();
}

// A window manager in the test's X server, ended with it, its home `home`. A second one of
// the same name, `replacing`, takes the desktop over from the first, which then ends.
// fluxbox takes no such option (nor --sm-disable, as it speaks to no session manager): it reads
// the test's own init file, which keeps its default style from setting a wallpaper, a program
// that is not installed here and whose failure shows a message window.
class WindowManager {
 public:
  WindowManager(const XServer& x, const std::string& name, bool replacing, const std::filesystem::path& home)
      : x_(x),
        process_(Command(x, name, replacing, home), {},
                 {x.DisplayVariable(), "HOME=" + home.string(), "-DBUS_SESSION_BUS_ADDRESS"}, "/dev/null",
                 "/dev/null") {}
  // Whether its process still runs: a manager that another replaces ends.
  bool Running() { return process_.Running(); }
  // Waits until a window manager answers on the display.
  bool Ready() const {
    return Eventually([&] { return x_.Run("wmctrl -m"); }, 10s);
  }
  // fluxbox's own Restart, as its menu gives it: it lets the windows go and execs itself
  // anew, in the same process, and the new instance takes them over as it finds them. True
  // once the new instance has announced itself on the root window.
  bool Restart(const std::filesystem::path& folder) {
    const std::filesystem::path said = folder / "wm-check.txt";
    Child watcher({"stdbuf", "-oL", "xprop", "-root", "-spy", "_NET_SUPPORTING_WM_CHECK"}, {}, {x_.DisplayVariable()},
                  said, "/dev/null");
    const auto announced = [&] {
      std::ostringstream text;
      text << std::ifstream(said).rdbuf();  // nothing yet, before the watcher starts
      std::size_t count = 0;
      for (std::size_t at = text.str().find("window id"); at != std::string::npos;
           at = text.str().find("window id", at + 1)) {
        ++count;
      }
      return count;
    };
    // The watcher's first line is the value it finds; each announcement adds one.
    if (!Eventually([&] { return announced() >= 1; })) return false;
    if (!x_.Run("fluxbox-remote restart")) return false;
    return Eventually([&] { return announced() >= 2; }, 10s) && Ready();
  }

 private:
  static std::vector<std::string> Command(const XServer& x, const std::string& name, bool replacing,
                                          const std::filesystem::path& home) {
    if (name != "fluxbox") return {name, replacing ? "--replace" : "--sm-disable"};
    // In its own folder, which it fills with its default files, the init file first, when it
    // has to make the folder.
    const std::filesystem::path folder = home / ".fluxbox", init = folder / "init", overlay = folder / "overlay";
    std::filesystem::create_directories(folder);
    std::ofstream(overlay) << "background: none\n";
    // The version it writes itself: an older one would have it rewrite the file as its own.
    std::ofstream(init) << "session.configVersion: 13\n"
                        << "session.styleOverlay: " << overlay.string() << "\n"
                        << "session.screen0.allowRemoteActions: true\n";
    return {name, "-display", x.display(), "-rc", init.string()};
  }

  const XServer& x_;
  Child process_;
};

// A PulseAudio of the test's own, on a socket in `folder`; as root it runs as nobody, since it
// will not run as root outside system mode.
class SoundServer {
 public:
  // `folder` becomes the server's: its home and runtime folder.
  explicit SoundServer(const std::filesystem::path& folder)
      : socket_(folder / "pulse.sock"),
        process_(Command(folder), folder, {"HOME=" + folder.string(), "XDG_RUNTIME_DIR=" + folder.string(),
                                           "XDG_CONFIG_HOME=" + folder.string(), "-DBUS_SESSION_BUS_ADDRESS"},
                 {}, "/dev/null") {}
  bool Ready() {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until && process_.Running()) {
      if (std::filesystem::exists(socket_)) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }
  void Freeze() { ::kill(process_.pid(), SIGSTOP); }
  ~SoundServer() { ::kill(process_.pid(), SIGCONT); }
  std::string Variable() const { return "PULSE_SERVER=unix:" + socket_.string(); }

 private:
  static constexpr uid_t kNobody = 65534;
  std::vector<std::string> Command(const std::filesystem::path& folder) {
    std::vector<std::string> command;
    if (::geteuid() == 0) {
      command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
      if (::chown(folder.c_str(), kNobody, kNobody) != 0) return {"false"};
    }
    for (const char* part : {"pulseaudio", "-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1",
                             "--disable-shm=yes", "-L", "module-null-sink"}) {
      command.emplace_back(part);
    }
    command.push_back("-L");
    command.push_back("module-native-protocol-unix auth-anonymous=1 socket=" + socket_.string());
    return command;
  }

  std::filesystem::path socket_;
  Child process_;
};

// What the player does in a row, between the first frame and Escape.
enum class Away {
  kMinimise,       // the window manager's iconify, then activated again
  kWorkspace,      // another workspace, and back
  kOtherWindow,    // another window activated, and the game again
  kLateWm,         // the game starts on a bare desktop, a window manager after it, which then
                   // takes the full-screen state off
  kReplaceWm,      // another window manager replaces the first while the game runs
  kFoundInList,    // minimised, then found again in the window manager's list by name
  kFrozenAtStart,  // the sound server frozen before the game starts
  kFrozenAtExit,   // the sound server frozen before Escape
  kFrozenAtSigterm,  // the sound server frozen, then the game ended by SIGTERM
  kClose,          // the window manager's close
};

struct DesktopRow {
  const char* name;
  const char* program;
  Away away;
  // The pointer placed before the game starts, once the window manager is up; otherwise the
  // game starts while the window manager does.
  bool pointerFirst = false;
};

const DesktopRow kDesktopRows[] = {
    // The training deer comes at 10 s: back after that, it shows at once, so the timers ticked unseen.
    {"MinimiseAndRestore", "Zazivuduzevi", Away::kMinimise, true},
    {"AnotherWorkspaceAndBack", "Pelmora", Away::kWorkspace},
    {"AnotherWindowAndBack", "Zazivuduzevi", Away::kOtherWindow, true},
    {"WindowManagerAfterTheGame", "Pelmora", Away::kLateWm},
    {"WindowManagerReplaced", "Zazivuduzevi", Away::kReplaceWm},
    {"MinimisedFoundInTheWindowList", "Pelmora", Away::kFoundInList},
    {"SoundServerFrozenAtStart", "Zazivuduzevi", Away::kFrozenAtStart},
    {"SoundServerFrozenAtExit", "Pelmora", Away::kFrozenAtExit},
    {"SoundServerFrozenAtSigterm", "Zazivuduzevi", Away::kFrozenAtSigterm},
    {"ClosedByTheWindowManager", "Zazivuduzevi", Away::kClose, true},
};

struct Desktop {
  const char* windowManager;
  DesktopRow row;
};
void PrintTo(const Desktop& d, std::ostream* os) { *os << d.windowManager << "_" << d.row.name; }

// The window managers the game is played under on a desktop.
constexpr const char* kWindowManagers[] = {"openbox", "metacity", "fluxbox"};

std::vector<Desktop> DesktopCases() {
  std::vector<Desktop> cases;
  for (const char* manager : kWindowManagers) {
    for (const DesktopRow& row : kDesktopRows) cases.push_back({manager, row});
  }
  return cases;
}

class DesktopTest : public RealWindowTest, public ::testing::WithParamInterface<Desktop> {
 protected:
  // The game's X window, once it has one. A search fails when a window it looks at goes
  // away meanwhile (a window manager reframing one): it is asked again, for a while.
  std::string GameWindowId() const {
    std::string id;
    Eventually([&] {
      id = x_->Output("xdotool search --name '^Mistrane$'");
      if (const auto end = id.find('\n'); end != std::string::npos) id.resize(end);
      return !id.empty();
    });
    return id;
  }
  std::string WindowState(const std::string& id) const { return x_->Output("xprop -id " + id + " _NET_WM_STATE"); }
  // Waits until the window is no longer viewable: minimised, or on another workspace.
  bool GoneFromView(const std::string& id) const {
    return Eventually([&] { return x_->Output("xwininfo -id " + id).find("IsViewable") == std::string::npos; });
  }
  bool Focused(const std::string& id) const {
    std::string focus = x_->Output("xdotool getwindowfocus");
    if (const auto end = focus.find('\n'); end != std::string::npos) focus.resize(end);
    return !id.empty() && focus == id;
  }
  // Waits until the game's window is full screen and has the keyboard.
  bool FullScreenWithFocus(const std::string& id, std::chrono::milliseconds limit = 10s) const {
    const auto until = std::chrono::steady_clock::now() + limit;
    do {
      if (WindowState(id).find("_NET_WM_STATE_FULLSCREEN") != std::string::npos && Focused(id)) return true;
      std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < until);
    return false;
  }
  // The frame, scaled to the screen's height or width with black bars where the shapes
  // differ, shows the landscape (and the title, until the first press) whole: to its top and
  // bottom rows, which a title bar, or a frame pushed down by one, would hide.
  std::optional<Picture> FrameBackWhole(int width, int height, bool title, std::chrono::milliseconds limit = 5s) {
    const double scale = std::min(static_cast<double>(width) / kFrameWidth, static_cast<double>(height) / kFrameHeight);
    const Point origin = {static_cast<int>((width - kFrameWidth * scale) / 2),
                          static_cast<int>((height - kFrameHeight * scale) / 2)};
    // The landscape's part of rows [top, bottom) from column `left` on that the screen shows.
    const auto landscapeRows = [&](const Picture& s, int top, int bottom, int left) {
      const Picture& landscape = Sprite("Fond.bmp");
      int same = 0;
      for (int y = top; y < bottom; ++y) {
        for (int x = left; x < kFrameWidth; ++x) {
          const int sx = origin.x + static_cast<int>((x + 0.5) * scale), sy = origin.y + static_cast<int>((y + 0.5) * scale);
          same += sx < s.width() && sy < s.height() && Near(s.At(sx, sy), landscape.At(x, y)) ? 1 : 0;
        }
      }
      return static_cast<double>(same) / ((bottom - top) * (kFrameWidth - left));
    };
    // A title bar's height of rows at the top, and at the bottom beside the cartridges.
    constexpr int kBand = 20, kRightOfCartridges = 100;
    return CaptureWhen(
        [&](const Picture& s) {
          return s.width() == width && s.height() == height &&
                 (!title || ShownFraction(s, Sprite("Titre.bmp"), 250, 250, scale, origin) > 0.95) &&
                 ShownFraction(s, Sprite("Fond.bmp"), 0, 0, scale, origin) > 0.5 &&
                 landscapeRows(s, 0, kBand, 0) > 0.97 &&
                 landscapeRows(s, kFrameHeight - kBand, kFrameHeight, kRightOfCartridges) > 0.97 &&
                 CountNotBlack(s, 0, 0, width, origin.y) == 0 && CountNotBlack(s, 0, 0, origin.x, height) == 0;
        },
        limit);
  }
  // The share of a core the game takes while unseen, printed beside what it takes shown and
  // still, measured in the same run: at most 3 %; under Wine, whose own timers and message
  // pump cost more than the game, no more than shown and still (with one point of slack for
  // the measure's grain).
  void ExpectCheapWhileUnseen(double shownShare) {
    const double unseen = CoreShare(game_->pid(), 3s);
    std::printf("%s under %s%s: a core's share unseen %.1f %%, shown and still %.1f %%\n", GetParam().row.name,
                GetParam().windowManager, WindowsPackage().empty() ? "" : " and Wine", 100 * unseen, 100 * shownShare);
    EXPECT_LE(unseen, WindowsPackage().empty() ? 0.03 : shownShare + 0.01);
  }
};

TEST_P(DesktopTest, GoesOnUnseenComesBackWholeAndEndsOnEscape) {
  const Desktop& d = GetParam();
  const bool underWine = !WindowsPackage().empty();
  ASSERT_NO_FATAL_FAILURE(StartServer(kFrameWidth, kFrameHeight, 16));
  test::ScratchFolder home, sound;
  // Usually the window manager starts just before the game, as in a session's start-up.
  std::unique_ptr<WindowManager> manager;
  if (d.row.away != Away::kLateWm) manager = std::make_unique<WindowManager>(*x_, d.windowManager, false, home.path());

  std::vector<std::string> env = Environment();
  std::unique_ptr<SoundServer> server;
  if (d.row.away == Away::kFrozenAtStart || d.row.away == Away::kFrozenAtExit || d.row.away == Away::kFrozenAtSigterm) {
    if (underWine) GTEST_SKIP() << "Wine's sound is not PulseAudio's here";
    server = std::make_unique<SoundServer>(sound.path());
    ASSERT_TRUE(server->Ready()) << "PulseAudio did not start";
    env.push_back("SDL_AUDIODRIVER=pulseaudio");
    env.push_back(server->Variable());
    env.push_back("HOME=" + home.path().string());
    if (d.row.away == Away::kFrozenAtStart) server->Freeze();
  }
  // Where the pointer stands before the game starts is where its first frames aim, before the
  // pointer first moves (left of the title, which is drawn over the rifle).
  constexpr Point kPointerAtStart = {5, 300};
  const bool pointerPlaced = d.row.pointerFirst;
  if (pointerPlaced) {
    ASSERT_TRUE(manager->Ready());
    ASSERT_TRUE(x_->MoveMouse(kPointerAtStart.x, kPointerAtStart.y));
  }
  const auto started = std::chrono::steady_clock::now();
  game_ = std::make_unique<Child>(ProgramCommand(d.row.program), PlayerFolder(), env, scratch_.path() / "out.txt",
                                  scratch_.path() / "err.txt");
  ASSERT_TRUE(FrameBackWhole(kFrameWidth, kFrameHeight, true, 10s)) << "no first frame; stderr: " << ReadFile(scratch_.path() / "err.txt");
  if (d.row.away == Away::kFrozenAtStart) {
    const auto firstFrame = std::chrono::steady_clock::now() - started;
    std::printf("%s under %s: first frame %lld ms after the start\n", d.row.name, d.windowManager,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(firstFrame).count()));
    EXPECT_LT(firstFrame, 6s) << "the frozen sound server held the start";
  }
  if (pointerPlaced) {
    EXPECT_TRUE(CaptureWhen([&](const Picture& s) {
      return Shows(s, Sprite("Fusil.bmp"), kPointerAtStart.x, kPointerAtStart.y);
    }, 2s)) << "the rifle is not where the pointer stood at the start";
  }
  const std::string id = GameWindowId();
  ASSERT_FALSE(id.empty());
  if (d.row.away == Away::kLateWm) {
    ASSERT_TRUE(x_->Run("xdotool search --sync --onlyvisible --name '^Mistrane$'"));
    manager = std::make_unique<WindowManager>(*x_, d.windowManager, false, home.path());
  }
  ASSERT_TRUE(manager->Ready()) << d.windowManager << " did not start";
  EXPECT_TRUE(FullScreenWithFocus(id)) << "state: " << WindowState(id);
  const double shownShare = CoreShare(game_->pid(), 3s);
  // The rifle held clear of the deer's place; the press hides the title.
  ASSERT_TRUE(x_->MoveMouse(330, 280));
  ASSERT_TRUE(x_->Click(3));
  ASSERT_TRUE(RifleAt(330, 280)) << "the rifle is not held at (330, 280)";

  switch (d.row.away) {
    case Away::kMinimise:
    case Away::kFoundInList:
      ASSERT_TRUE(x_->Run("xdotool windowminimize " + id));
      EXPECT_TRUE(GoneFromView(id)) << "the window was not minimised";
      EXPECT_TRUE(game_->Running()) << "minimising ended the game";
      if (d.row.away == Away::kFoundInList) {
        EXPECT_NE(x_->Output("wmctrl -l").find("Mistrane"), std::string::npos) << "not in the window list";
        // Minimised, as a task bar tells, and not kept out of it.
        EXPECT_NE(x_->Output("xprop -id " + id + " WM_STATE").find("Iconic"), std::string::npos);
        const std::string state = WindowState(id);
        EXPECT_EQ(state.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << state;
      }
      ExpectCheapWhileUnseen(shownShare);
      // Past the first animal's tick, which came unseen.
      std::this_thread::sleep_until(started + 11s);
      ASSERT_TRUE(x_->Run(d.row.away == Away::kFoundInList ? std::string("wmctrl -a Mistrane")
                                                           : "wmctrl -i -a " + id));
      break;
    case Away::kWorkspace:
      ASSERT_TRUE(x_->Run("wmctrl -s 1"));
      EXPECT_TRUE(GoneFromView(id)) << "the window stayed in view on another workspace";
      EXPECT_TRUE(game_->Running()) << "another workspace ended the game";
      ExpectCheapWhileUnseen(shownShare);
      ASSERT_TRUE(x_->Run("wmctrl -s 0"));
      break;
    case Away::kOtherWindow: {
      Child other({"xlogo", "-geometry", "400x300+100+100"}, {}, {x_->DisplayVariable()}, {}, "/dev/null");
      ASSERT_TRUE(x_->Run("xdotool search --sync --class xlogo"));
      ASSERT_TRUE(x_->Run("sh -c 'xdotool windowactivate --sync $(xdotool search --class xlogo | head -n 1)'"));
      EXPECT_TRUE(Eventually([&] { return !Focused(id); })) << "the game kept the focus";
      EXPECT_TRUE(game_->Running());
      std::this_thread::sleep_until(started + 11s);
      ASSERT_TRUE(x_->Run("wmctrl -i -a " + id));
      break;
    }
    case Away::kReplaceWm:
    {
      // fluxbox cannot be replaced while it runs, by itself or by another: it restarts, as
      // its menu offers.
      if (std::string_view(d.windowManager) == "fluxbox") {
        ASSERT_TRUE(manager->Restart(scratch_.path())) << "fluxbox did not restart";
        break;
      }
      auto next = std::make_unique<WindowManager>(*x_, d.windowManager, true, home.path());
      // The first manager answers until the new one has taken over, and then ends.
      ASSERT_TRUE(Eventually([&] { return !manager->Running(); }, 10s)) << "the first window manager was not replaced";
      ASSERT_TRUE(next->Ready());
      manager = std::move(next);
      break;
    }
    case Away::kLateWm:
      // The window manager takes the full-screen state off, as its key for it would: the window
      // then stands as that manager frames it (unframed, as a window made before it came asks
      // too), and takes full screen back.
      ASSERT_TRUE(x_->Run("wmctrl -i -r " + id + " -b remove,fullscreen"));
      break;
    case Away::kFrozenAtStart:
      break;
    case Away::kFrozenAtExit:
      server->Freeze();
      break;
    case Away::kFrozenAtSigterm:
    case Away::kClose:
      if (d.row.away == Away::kFrozenAtSigterm) {
        server->Freeze();
        ::kill(game_->pid(), SIGTERM);
      } else {
        ASSERT_TRUE(x_->Run("wmctrl -c Mistrane"));
      }
      EXPECT_EQ(game_->Wait(5s), std::optional<int>(kExitSuccess)) << "the game did not end within 5 s";
      // Wine prints its own sound drivers' complaints; the game itself prints nothing.
      if (!underWine) {
        EXPECT_EQ(ReadFile(scratch_.path() / "err.txt"), "");
      }
      return;
  }

  EXPECT_TRUE(game_->Running()) << "the game ended";
  EXPECT_TRUE(FrameBackWhole(kFrameWidth, kFrameHeight, false)) << "the frame is not back whole";
  EXPECT_TRUE(FullScreenWithFocus(id)) << "state: " << WindowState(id);
  if (std::string_view(d.row.program) == "Zazivuduzevi" && std::chrono::steady_clock::now() > started + 11s) {
    const Point deer = kAnimalPlaces[kDeer];
    EXPECT_TRUE(CaptureWhen([&](const Picture& s) { return Shows(s, Sprite("Cerf.bmp"), deer.x, deer.y); }, 2s))
        << "no deer: the timers did not tick while the game was away";
  }

  const auto escape = std::chrono::steady_clock::now();
  ASSERT_TRUE(x_->Key("Escape"));
  EXPECT_EQ(game_->Wait(5s), std::optional<int>(kExitSuccess)) << "Escape did not end the game";
  std::printf("%s under %s: ended %lld ms after Escape\n", d.row.name, d.windowManager,
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - escape).count()));
  // Wine prints its own sound drivers' complaints; the game itself prints nothing.
  if (!underWine) {
    EXPECT_EQ(ReadFile(scratch_.path() / "err.txt"), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, DesktopTest, ::testing::ValuesIn(DesktopCases()),
                         [](const ::testing::TestParamInfo<Desktop>& param) {
                           return std::string(param.param.windowManager) + "_" + param.param.row.name;
                         });

// ---- Back from a minimise ------------------------------------------------------------------------

// What a capture of the screen shows while the game's window is viewable.
enum class Look {
  kUndrawn,  // nothing of the game's frame: a window that its program has not drawn into yet
             // shows what the X server leaves there (SDL's windows have no background of their
             // own), the desktop that was there or black
  kWhole,    // the game's whole frame
  kOther,    // anything else: a part of the frame, a black one, another picture
};

// Minimised and restored again and again, for spans short and long (the game goes on at its
// unseen pace meanwhile), the game's window shows its whole current frame from the moment it
// is back. Captured as fast as the X server gives the window's pixels (xwd, about one capture
// every 20 ms here, the game presenting every 16.7 ms), from the moment the window is viewable
// again: each capture shows either the whole frame or, for a moment before the game's first
// present, nothing of the frame (an X window without a compositor holds no pixels while
// unmapped, and shows none of its own until its program draws once it is back, which takes the
// window system's word to the game and one present).
class DesktopReturnTest : public DesktopTest {
 protected:
  // The held rifle, and the pointer in the still zone, where the crosshair stays put: the
  // frame changes only when the deer comes.
  static constexpr Point kRifle = {330, 280};
  static constexpr Point kStillPointer = {560, 430};
  // How long a window back in view may show nothing of its own. The news of its return
  // reaching the game and one present take a few milliseconds: the first capture in view at
  // most is undrawn. Room is left for a busy machine, but not for a wait of SDL's for a window
  // manager (a tenth of a second, which with the unseen pace left the window undrawn for 125
  // to 170 ms).
  static constexpr auto kUndrawnAtMost = 100ms;

  // The game's whole frame: the landscape everywhere but where the sprites stand, the held
  // rifle, and the deer once it has come. Undrawn: hardly a pixel of the landscape (a desktop's
  // own picture may share a few of its colours).
  Look LookOf(const Picture& s, bool deerCome) {
    if (s.width() != kFrameWidth || s.height() != kFrameHeight) return Look::kOther;
    const Picture& landscape = Sprite("Fond.bmp");
    const Picture& rifle = Sprite("Fusil.bmp");
    const Picture& deer = Sprite("Cerf.bmp");
    const Point deerAt = kAnimalPlaces[kDeer];
    constexpr int kCrosshairReach = 60;  // the crosshair about the muzzle, swayed
    const auto inside = [](int x, int y, int left, int top, int w, int h) {
      return x >= left && y >= top && x < left + w && y < top + h;
    };
    int compared = 0, shown = 0;
    for (int y = 0; y < kFrameHeight; ++y) {
      for (int x = 0; x < kFrameWidth; ++x) {
        if (inside(x, y, kRifle.x - kCrosshairReach, kRifle.y - kCrosshairReach, rifle.width() + 2 * kCrosshairReach,
                   rifle.height() + 2 * kCrosshairReach) ||
            inside(x, y, deerAt.x, deerAt.y, deer.width(), deer.height()) ||
            inside(x, y, kTextLeft, kTextTop, kTextWidth, kTextHeight) || y >= layout::kCartridgeRowY) {
          continue;
        }
        ++compared;
        shown += Near(s.At(x, y), landscape.At(x, y)) ? 1 : 0;
      }
    }
    if (shown < compared / 50) return Look::kUndrawn;
    const bool whole = shown == compared && ShownFraction(s, rifle, kRifle.x, kRifle.y) > 0.99 &&
                       (!deerCome || Shows(s, deer, deerAt.x, deerAt.y));
    return whole ? Look::kWhole : Look::kOther;
  }
};

TEST_P(DesktopReturnTest, EachRestoreShowsTheWholeFrameFirst) {
  const Desktop& d = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartServer(kFrameWidth, kFrameHeight, 16));
  test::ScratchFolder home;
  WindowManager manager(*x_, d.windowManager, false, home.path());
  ASSERT_TRUE(manager.Ready()) << d.windowManager << " did not start";
  const auto started = std::chrono::steady_clock::now();
  StartProgram(d.row.program);
  ASSERT_TRUE(FrameBackWhole(kFrameWidth, kFrameHeight, true, 10s)) << "no first frame; stderr: " << ReadFile(scratch_.path() / "err.txt");
  const std::string id = GameWindowId();
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(FullScreenWithFocus(id)) << "state: " << WindowState(id);
  ASSERT_TRUE(x_->MoveMouse(kRifle.x, kRifle.y));
  ASSERT_TRUE(x_->Click(3));
  ASSERT_TRUE(RifleAt(kRifle.x, kRifle.y)) << "the rifle is not held";
  ASSERT_TRUE(x_->MoveMouse(kStillPointer.x, kStillPointer.y));

  // How long each minimise lasts once the window is out of view. The first, the longest, goes
  // on until after the deer came (10 s after the start), so that a frame from before it, shown
  // again, is seen stale.
  const std::chrono::milliseconds spans[] = {3000ms, 0ms, 500ms, 2000ms, 100ms, 1200ms};
  constexpr auto kDeerCome = 11s;
  for (std::size_t n = 0; n < std::size(spans); ++n) {
    SCOPED_TRACE("restore " + std::to_string(n + 1));
    ASSERT_TRUE(x_->Run("xdotool windowminimize " + id));
    ASSERT_TRUE(GoneFromView(id)) << "the window was not minimised";
    const auto gone = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(std::max(gone + spans[n], n == 0 ? started + kDeerCome : gone));
    const auto away = std::chrono::steady_clock::now() - gone;
    const bool deerCome = std::chrono::steady_clock::now() > started + kDeerCome;

    // Captured for a second from the moment the window is back: the server gives the window's
    // pixels only while it is viewable (a window manager may map the window and its frame one
    // after the other, with a pause between). Each capture is judged once all are taken, so
    // that they follow each other as closely as the server allows.
    Child restore({"wmctrl", "-i", "-a", id}, {}, {x_->DisplayVariable()}, "/dev/null", "/dev/null");
    const auto asked = std::chrono::steady_clock::now();
    // Each capture's time is the middle of the time it took, and the time in view is counted
    // from the first capture that found the window viewable.
    struct Capture {
      std::chrono::steady_clock::time_point at;
      std::chrono::steady_clock::time_point inViewSince;
      Picture screen;
    };
    std::vector<Capture> captures;
    std::optional<std::chrono::steady_clock::time_point> inViewSince;
    for (auto until = asked + 5s; std::chrono::steady_clock::now() < until;) {
      const auto before = std::chrono::steady_clock::now();
      std::optional<Picture> screen = x_->Grab(id);
      const auto at = before + (std::chrono::steady_clock::now() - before) / 2;
      if (!screen) {
        inViewSince.reset();
        continue;
      }
      if (!inViewSince) inViewSince = at;
      if (captures.empty()) until = at + 1s;
      captures.push_back({at, *inViewSince, std::move(*screen)});
    }
    EXPECT_EQ(restore.Wait(5s), std::optional<int>(0));
    ASSERT_FALSE(captures.empty()) << "the window did not come back";
    // In each stretch of time in view: undrawn captures, briefly, then whole ones only.
    const auto ms = [](auto span) { return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(span).count()); };
    std::string looks;
    std::optional<std::size_t> firstWhole, wrong;
    for (std::size_t i = 0; i < captures.size(); ++i) {
      const Capture& c = captures[i];
      const Look look = LookOf(c.screen, deerCome);
      const bool newStretch = i > 0 && c.inViewSince != captures[i - 1].inViewSince;
      const bool wholeInStretch = firstWhole && captures[*firstWhole].inViewSince == c.inViewSince;
      looks += std::string(newStretch ? "|" : "") + (look == Look::kUndrawn ? 'u' : look == Look::kWhole ? 'W' : 'x');
      if (look == Look::kWhole && !wholeInStretch) firstWhole = i;
      const bool undrawnTooLong = look == Look::kUndrawn && (wholeInStretch || c.at - c.inViewSince > kUndrawnAtMost);
      if (!wrong && (look == Look::kOther || undrawnTooLong)) wrong = i;
    }
    const auto first = captures.front().at, last = captures.back().at;
    std::printf("%s restore %zu after %lld ms away: in view %lld ms after asking; %zu captures in %lld ms (%.1f ms "
                "apart); whole %lld ms after it came into view: %s\n",
                d.windowManager, n + 1, ms(away), ms(captures.front().inViewSince - asked), captures.size(),
                ms(last - first),
                captures.size() > 1 ? static_cast<double>(ms(last - first)) / static_cast<double>(captures.size() - 1) : 0.0,
                firstWhole ? ms(captures[*firstWhole].at - captures[*firstWhole].inViewSince) : -1LL, looks.c_str());
    EXPECT_TRUE(firstWhole) << "the whole frame never showed";
    if (wrong) {
      const Picture& bad = captures[*wrong].screen;
      const std::filesystem::path file = kFramesFolder / ("return-" + std::string(d.windowManager) + "-" + std::to_string(n + 1) + ".bmp");
      std::error_code ignored;
      std::filesystem::create_directories(kFramesFolder, ignored);
      test::WriteBmp(file, bad.width(), bad.height(), [&](int x, int y) {
        const std::uint16_t p = bad.At(x, y);
        return test::Rgb((p >> 11) << 3, ((p >> 5) & 0x3F) << 2, (p & 0x1F) << 3);
      });
      ADD_FAILURE() << "capture " << *wrong + 1 << ", " << ms(captures[*wrong].at - captures[*wrong].inViewSince)
                    << " ms after the window came into view, is not the whole frame (kept in " << file.string() << ")";
    }
  }
  EXPECT_TRUE(FullScreenWithFocus(id)) << "state: " << WindowState(id);
  ASSERT_TRUE(x_->Key("Escape"));
  EXPECT_EQ(game_->Wait(5s), std::optional<int>(kExitSuccess)) << "Escape did not end the game";
  EXPECT_EQ(ReadFile(scratch_.path() / "err.txt"), "");
}

std::vector<Desktop> ReturnCases() {
  std::vector<Desktop> cases;
  for (const char* manager : kWindowManagers) cases.push_back({manager, {"MinimisedAgainAndAgain", "Zazivuduzevi", Away::kMinimise}});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Rows, DesktopReturnTest, ::testing::ValuesIn(ReturnCases()),
                         [](const ::testing::TestParamInfo<Desktop>& param) { return std::string(param.param.windowManager); });

// ---- Under Wayland ----------------------------------------------------------------------------------

// weston in the test's X server, its output a window filling the X screen: the X server's
// pointer and keyboard are weston's seat, so xdotool drives the programs weston shows, and the
// X screen shows weston's output. Its runtime folder and home are the test's own; with
// `xwayland`, it serves X programs too, on an X display of its own.
class Weston {
 public:
  Weston(const XServer& x, const std::filesystem::path& folder, bool xwayland)
      : runtime_(folder / "runtime"), home_(folder / "home"), log_(folder / "weston.log") {
    std::filesystem::create_directory(runtime_);
    std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
    std::filesystem::create_directory(home_);
    std::vector<std::string> command = {"weston", "--backend=x11-backend.so", "--use-pixman",
                                        "--width=" + std::to_string(x.width()),
                                        "--height=" + std::to_string(x.height()), "--socket=" + std::string(kSocket),
                                        "--idle-time=0", "--log=" + log_.string()};
    if (xwayland) command.emplace_back("--xwayland");
    process_ = std::make_unique<Child>(command, folder,
                                       std::vector<std::string>{x.DisplayVariable(), "XDG_RUNTIME_DIR=" + runtime_.string(),
                                                                "HOME=" + home_.string(), "-WAYLAND_DISPLAY",
                                                                "-DBUS_SESSION_BUS_ADDRESS"},
                                       "/dev/null", "/dev/null");
  }
  // Waits until weston takes clients (and, with XWayland, says its X display).
  bool Ready(bool xwayland) {
    const auto takes = [&] { return std::filesystem::exists(runtime_ / kSocket) && (!xwayland || !XDisplay().empty()); };
    return Eventually([&] { return takes() || !process_->Running(); }, 10s) && takes();
  }
  // The X display XWayland serves, from weston's log.
  std::string XDisplay() const {
    const std::string log = ReadFile(log_);
    constexpr std::string_view kSaid = "xserver listening on display ";
    const std::size_t at = log.find(kSaid);
    if (at == std::string::npos) return {};
    const std::size_t end = log.find_first_not_of(":0123456789", at + kSaid.size());
    return log.substr(at + kSaid.size(), end - at - kSaid.size());
  }
  std::vector<std::string> ClientVariables() const {
    return {"XDG_RUNTIME_DIR=" + runtime_.string(), "WAYLAND_DISPLAY=" + std::string(kSocket)};
  }
  const std::filesystem::path& home() const { return home_; }

 private:
  static constexpr std::string_view kSocket = "pelmora-test";
  std::filesystem::path runtime_, home_, log_;
  std::unique_ptr<Child> process_;
};

struct WaylandRow {
  const char* name;
  bool xwayland;  // the X11 driver through XWayland, else SDL's own Wayland driver
};
void PrintTo(const WaylandRow& row, std::ostream* os) { *os << row.name; }

class WaylandTest : public RealWindowTest, public ::testing::WithParamInterface<WaylandRow> {};

TEST_P(WaylandTest, StartsFullScreenPlaysAMissAndEndsOnEscape) {
  if (!WindowsPackage().empty()) GTEST_SKIP() << "the Windows programs meet Wayland through Wine's X11 only";
  const bool xwayland = GetParam().xwayland;
  ASSERT_NO_FATAL_FAILURE(StartServer(1024, 768, 24));
  test::ScratchFolder compositor, home;
  Weston weston(*x_, compositor.path(), xwayland);
  ASSERT_TRUE(weston.Ready(xwayland)) << "weston did not start: " << ReadFile(compositor.path() / "weston.log");

  std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "HOME=" + home.path().string(), "-DBUS_SESSION_BUS_ADDRESS"};
  for (const std::string& variable : weston.ClientVariables()) env.push_back(variable);
  if (xwayland) {
    env.insert(env.end(), {"SDL_VIDEODRIVER=x11", "DISPLAY=" + weston.XDisplay(), "-WAYLAND_DISPLAY"});
  } else {
    env.insert(env.end(), {"SDL_VIDEODRIVER=wayland", "-DISPLAY"});
  }
  game_ = std::make_unique<Child>(ProgramCommand("Pelmora"), PlayerFolder(), env, scratch_.path() / "out.txt",
                                  scratch_.path() / "err.txt");

  // Full screen inside weston's output: the landscape from the output's top row down, over
  // weston's panel, with the title.
  const Picture& landscape = Sprite("Fond.bmp");
  const auto landscapeRows = [&](const Picture& s, int top, int bottom) {
    int same = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < 1024; ++x) same += Near(s.At(x, y), landscape.At(x, y)) ? 1 : 0;
    }
    return static_cast<double>(same) / ((bottom - top) * 1024);
  };
  const std::optional<Picture> first = CaptureWhen([&](const Picture& s) {
    return Shows(s, Sprite("Titre.bmp"), 250, 250) && landscapeRows(s, 0, 40) > 0.99 && landscapeRows(s, 728, 740) > 0.99;
  });
  ASSERT_TRUE(first) << "no full-screen first frame; stderr: " << ReadFile(scratch_.path() / "err.txt");
  EXPECT_TRUE(x_->KeepFrame(xwayland ? "xwayland.png" : "wayland.png"));

  // Held and fired before the first animal: a miss, wherever the rifle stands.
  ASSERT_TRUE(x_->MoveMouse(50, 100));
  ASSERT_TRUE(x_->MoveMouse(60, 110));
  ASSERT_TRUE(x_->Click(3));
  ASSERT_TRUE(x_->Click(1));
  const std::optional<Picture> missed =
      CaptureWhen([](const Picture& s) { return RedTextPixels(s) > 100; }, 5s);
  ASSERT_TRUE(missed) << "no \"Raté\" after the shot";
  EXPECT_FALSE(Shows(*missed, Sprite("Cartouche.bmp"), 60, 750)) << "still six cartridges";

  ASSERT_TRUE(x_->Key("Escape"));
  EXPECT_EQ(game_->Wait(5s), std::optional<int>(kExitSuccess));
  EXPECT_EQ(ReadFile(scratch_.path() / "err.txt"), "");
  EXPECT_EQ(Listing(home.path()), "") << "written in HOME";
}

const WaylandRow kWaylandRows[] = {{"NativeWayland", false}, {"XWayland", true}};
INSTANTIATE_TEST_SUITE_P(Rows, WaylandTest, ::testing::ValuesIn(kWaylandRows),
                         [](const ::testing::TestParamInfo<WaylandRow>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace pelmora
