// The data folder the build makes: the nineteen pictures and the shot sound, read back as the
// game reads them, against what the frame layers need of each: sizes that fit their places
// and the trophy board, probe points the shot-frame check can rely on, bodies that stay
// opaque at 16 bits, a rifle whose muzzle meets the crosshair, and a build that repeats
// itself byte for byte.

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "display/SpriteSet.h"
#include "game/GameState.h"
#include "game/TimesAndSizes.h"
#include "platform/ShotSound.h"
#include "test_kit.h"

namespace {

namespace fs = std::filesystem;
using pelmora::kFrameHeight;
using pelmora::kFrameWidth;

const fs::path& kDataDir = pelmora::test::DataFolder();
const fs::path kSourcesDir = PELMORA_ASSET_SOURCES;
const fs::path kMakeAssets = PELMORA_MAKE_ASSETS;

constexpr std::uint32_t kWhite = 0xFFFFFF;

// The nineteen pictures in the game's load order, then the sound: the files the game reads.
constexpr const auto& kPictureFiles = pelmora::kSpriteFiles;
constexpr std::string_view kSoundFile = pelmora::kShotSoundFile;

std::vector<char> ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::uint32_t LE(const std::vector<char>& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

// A picture as the game loads it (SDL_LoadBMP), as 0xRRGGBB per pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;

  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
  bool Opaque(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && At(x, y) != kWhite; }
};

Picture LoadFile(const fs::path& path) {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> loaded(SDL_LoadBMP(path.c_str()), SDL_FreeSurface);
  if (!loaded) {
    ADD_FAILURE() << path << ": " << SDL_GetError();
    return {};
  }
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB888, 0), SDL_FreeSurface);
  Picture picture{surface->w, surface->h, {}};
  for (int y = 0; y < surface->h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) picture.rgb.push_back(row[x] & 0xFFFFFF);
  }
  return picture;
}

Picture Load(std::string_view file) { return LoadFile(kDataDir / file); }

// True when RGB565 reduction turns the colour into white, the transparent colour.
bool TurnsWhiteAt16Bits(std::uint32_t rgb) {
  return (rgb >> 16 & 0xFF) >= 248 && (rgb >> 8 & 0xFF) >= 252 && (rgb & 0xFF) >= 248;
}


struct Box {
  int left, top, right, bottom;  // right and bottom exclusive
};

// The smallest box holding every opaque pixel.
Box ShapeBounds(const Picture& picture) {
  Box box{picture.width, picture.height, 0, 0};
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (picture.Opaque(x, y)) box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
  return box;
}

bool Contains(int left, int top, const Picture& picture, pelmora::Point p) {
  return p.x >= left && p.x < left + picture.width && p.y >= top && p.y < top + picture.height;
}

constexpr pelmora::Point kProbes[] = {{1, 1}, {1022, 766}};

// Runs the asset tool; returns its exit status and what it wrote on stderr.
struct ToolRun {
  int status;
  std::string errors;
};
ToolRun RunMakeAssets(const fs::path& sources, const fs::path& data, const fs::path& scratch) {
  const fs::path errors = scratch / "stderr.txt";
  const std::string command = "'" + kMakeAssets.string() + "' '" + sources.string() + "' '" + data.string() + "' 2>'" +
                              errors.string() + "'";
  const int wait = std::system(command.c_str());
  const std::vector<char> text = ReadBytes(errors);
  return {WIFEXITED(wait) ? WEXITSTATUS(wait) : -1, std::string(text.begin(), text.end())};
}

using pelmora::test::ScratchFolder;

// ---------------------------------------------------------------------------------------------

TEST(DataFolder, HoldsTheNineteenPicturesAsUncompressed24BitBitmapsAndTheSound) {
  for (std::string_view file : kPictureFiles) {
    SCOPED_TRACE(file);
    const std::vector<char> bytes = ReadBytes(kDataDir / file);
    ASSERT_GE(bytes.size(), 54u) << "missing or truncated";
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(LE(bytes, 2, 4), bytes.size()) << "file size field";
    EXPECT_EQ(LE(bytes, 28, 2), 24u) << "bits per pixel";
    EXPECT_EQ(LE(bytes, 30, 4), 0u) << "compression";
    EXPECT_GT(Load(file).width, 0);
  }
  EXPECT_TRUE(fs::is_regular_file(kDataDir / kSoundFile));
  EXPECT_EQ(std::distance(fs::directory_iterator(kDataDir), fs::directory_iterator()), 20) << "nothing else in the folder";
}

TEST(Pictures, NoBodyPixelTurnsWhiteAt16Bits) {
  for (std::string_view file : kPictureFiles) {
    SCOPED_TRACE(file);
    const Picture picture = Load(file);
    int whitened = 0;
    for (std::uint32_t rgb : picture.rgb) whitened += rgb != kWhite && TurnsWhiteAt16Bits(rgb);
    EXPECT_EQ(whitened, 0);
  }
}

// A shape rasterised with soft edges over white is ringed by pale blends: outline pixels
// lighter in every channel than the body pixel just inside them. Hard edges have next to none
// (only where the drawing itself turns paler at its edge).
TEST(Pictures, HaveHardEdgesWithoutAPaleFringe) {
  constexpr int kPaler = 24;                 // steps of 255, in each channel
  constexpr double kMostFringePixels = 0.1;  // share of the outline
  constexpr std::array<pelmora::Point, 4> kSteps = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
  const auto paler = [](std::uint32_t edge, std::uint32_t inside) {
    for (int shift : {0, 8, 16})
      if (static_cast<int>(edge >> shift & 0xFF) < static_cast<int>(inside >> shift & 0xFF) + kPaler) return false;
    return true;
  };
  for (std::string_view file : kPictureFiles) {
    if (file == "Fond.bmp") continue;
    SCOPED_TRACE(file);
    const Picture picture = Load(file);
    int outline = 0, fringe = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        if (!picture.Opaque(x, y)) continue;
        bool onOutline = false, pale = false;
        for (pelmora::Point step : kSteps) {
          if (picture.Opaque(x + step.x, y + step.y)) continue;
          onOutline = true;
          const int ix = x - step.x, iy = y - step.y;
          pale = pale || (picture.Opaque(ix, iy) && paler(picture.At(x, y), picture.At(ix, iy)));
        }
        outline += onOutline;
        fringe += pale;
      }
    }
    ASSERT_GT(outline, 0) << "empty picture";
    EXPECT_LE(fringe, kMostFringePixels * outline) << fringe << " of " << outline << " outline pixels";
  }
}

TEST(Background, FillsTheScreenWithNothingTransparentAndNeitherProbeWhite) {
  const Picture background = Load("Fond.bmp");
  ASSERT_EQ(background.width, kFrameWidth);
  ASSERT_EQ(background.height, kFrameHeight);
  for (pelmora::Point probe : kProbes) EXPECT_NE(background.At(probe.x, probe.y), kWhite) << probe.x << "," << probe.y;
  EXPECT_EQ(std::count(background.rgb.begin(), background.rgb.end(), kWhite), 0);
}

// Each species' picture, at its place and on its trophy-board row.
struct AnimalCase {
  int species;
  std::string_view file;
  int trophyRowY;  // pixels
};
constexpr std::string_view AnimalFile(int species) {
  return kPictureFiles[static_cast<std::size_t>(pelmora::SpriteId::kFirstAnimal) + static_cast<std::size_t>(species - 1)];
}
constexpr AnimalCase kAnimals[] = {
    {pelmora::kEagle, AnimalFile(pelmora::kEagle), 70},         {pelmora::kBeaver, AnimalFile(pelmora::kBeaver), 140},
    {pelmora::kDeer, AnimalFile(pelmora::kDeer), 210},          {pelmora::kSquirrel, AnimalFile(pelmora::kSquirrel), 320},
    {pelmora::kRabbit, AnimalFile(pelmora::kRabbit), 370},      {pelmora::kWolf, AnimalFile(pelmora::kWolf), 420},
    {pelmora::kMarmot, AnimalFile(pelmora::kMarmot), 510},      {pelmora::kPartridge, AnimalFile(pelmora::kPartridge), 560},
    {pelmora::kFox, AnimalFile(pelmora::kFox), 630},            {pelmora::kDuck, AnimalFile(pelmora::kDuck), 700},
};
static_assert(std::size(kAnimals) == pelmora::kSpeciesCount);

// On the trophy board each species may be as tall as the room between its row and the next
// one (the screen's bottom edge after the last), so that no row reaches into the next.
TEST(Animals, FitTheirPlacesAndTheRoomUnderTheirTrophyRowWithoutCoveringAProbe) {
  constexpr int kMinWidth = 40, kMaxWidth = 98, kMinHeight = 30;  // pixels
  constexpr int kTrophyLeft = 10;                                  // first picture of a row
  for (std::size_t i = 0; i < std::size(kAnimals); ++i) {
    const AnimalCase& animal = kAnimals[i];
    SCOPED_TRACE(animal.file);
    const Picture picture = Load(animal.file);
    const int room = (i + 1 < std::size(kAnimals) ? kAnimals[i + 1].trophyRowY : kFrameHeight) - animal.trophyRowY;
    EXPECT_GE(picture.width, kMinWidth);
    EXPECT_LE(picture.width, kMaxWidth);
    EXPECT_GE(picture.height, kMinHeight);
    EXPECT_LE(picture.height, room) << "reaches into the next row of the trophy board";

    const pelmora::Point place = pelmora::kAnimalPlaces[animal.species];
    EXPECT_LE(place.x + picture.width, kFrameWidth) << "at its place";
    EXPECT_LE(place.y + picture.height, kFrameHeight) << "at its place";
    for (pelmora::Point probe : kProbes) EXPECT_FALSE(Contains(place.x, place.y, picture, probe));

    EXPECT_LE(kTrophyLeft + picture.width, kFrameWidth) << "on the trophy board";
  }
}

TEST(Animals, AreSilhouettesWithDetailThatFillTheirPictures) {
  constexpr int kSlack = 2;            // pixels of white allowed round the shape
  constexpr std::size_t kColours = 4;  // a flat blot has one
  for (const AnimalCase& animal : kAnimals) {
    SCOPED_TRACE(animal.file);
    const Picture picture = Load(animal.file);
    const Box shape = ShapeBounds(picture);
    EXPECT_LE(shape.left, kSlack);
    EXPECT_LE(shape.top, kSlack);
    EXPECT_GE(shape.right, picture.width - kSlack);
    EXPECT_GE(shape.bottom, picture.height - kSlack);
    std::vector<std::uint32_t> colours = picture.rgb;
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    EXPECT_GE(colours.size(), kColours + 1) << "white and at least four colours";
  }
}

TEST(Sprites, CrosshairImpactCartridgeAndTitleHaveTheirSizes) {
  const Picture crosshair = Load("Viseur.bmp");
  EXPECT_EQ(crosshair.width, 35);
  EXPECT_EQ(crosshair.height, 27);
  EXPECT_TRUE(crosshair.Opaque(17, 13)) << "a steady shot lands on the crosshair's centre";

  const Picture impact = Load("Impact.bmp");
  EXPECT_LE(impact.width, 12);
  EXPECT_LE(impact.height, 12);
  EXPECT_TRUE(impact.Opaque(impact.width / 2, impact.height / 2));

  // Drawn at (10 * i, 750): at most 18 high to fit, and narrower than 10 so the row separates.
  const Picture cartridge = Load("Cartouche.bmp");
  EXPECT_LE(cartridge.height, 18);
  EXPECT_GE(cartridge.height, 12);
  EXPECT_GE(cartridge.width, 6);
  EXPECT_LE(cartridge.width, 9);

  // Drawn at (250, 250).
  const Picture title = Load("Titre.bmp");
  EXPECT_LE(250 + title.width, kFrameWidth);
  EXPECT_LE(250 + title.height, kFrameHeight);
  EXPECT_GT(ShapeBounds(title).right, 0) << "not empty";
}

// The four rifle pictures, each within what its placements let it be (a picture that does not
// fit is not drawn at all): x < 782 and y < 525 for the ordinary one, clamped at x = 870 and
// y = 686 near the edges. Each is also drawn at the aim itself, so every one has its muzzle
// where the shot lands, near the aim plus (104, -3), at the top of the picture.
TEST(Rifle, EveryPoseFitsItsPlacementsPointsAtTheCrosshairAndIsAWholeObject) {
  struct Pose {
    std::string_view file;
    int maxWidth, maxHeight;  // pixels
  };
  constexpr Pose kPoses[] = {
      {"Fusil.bmp", 243, 244},
      {"Fusil Droite.bmp", 154, 244},
      {"Fusil Bas.bmp", 243, 82},
      {"Fusil Droite Bas.bmp", 154, 82},
  };
  constexpr int kMuzzleX = 104, kMuzzleSlack = 6;  // pixels
  constexpr int kMuzzleTop = 3;                    // pixels from the top edge, at most
  constexpr int kMostOpaqueAlongABorder = 12;      // pixels in a row: anything longer is a cut
  for (const Pose& pose : kPoses) {
    SCOPED_TRACE(pose.file);
    const Picture gun = Load(pose.file);
    EXPECT_LE(gun.width, pose.maxWidth);
    EXPECT_LE(gun.height, pose.maxHeight);

    const Box shape = ShapeBounds(gun);
    ASSERT_LE(shape.top, kMuzzleTop) << "muzzle near the top edge";
    int left = gun.width, right = -1;
    for (int x = 0; x < gun.width; ++x)
      if (gun.Opaque(x, shape.top)) left = std::min(left, x), right = std::max(right, x);
    EXPECT_NEAR((left + right) / 2, kMuzzleX, kMuzzleSlack) << "muzzle";

    // A drawing cut by the picture's edge shows as a long opaque run along that edge; a
    // whole object only touches it here and there (the muzzle, the round of an elbow).
    const auto longestRun = [&](int x0, int y0, int dx, int dy, int length) {
      int longest = 0, run = 0;
      for (int i = 0; i < length; ++i) {
        run = gun.Opaque(x0 + i * dx, y0 + i * dy) ? run + 1 : 0;
        longest = std::max(longest, run);
      }
      return longest;
    };
    EXPECT_LE(longestRun(0, 0, 1, 0, gun.width), kMostOpaqueAlongABorder) << "top edge";
    EXPECT_LE(longestRun(0, gun.height - 1, 1, 0, gun.width), kMostOpaqueAlongABorder) << "bottom edge";
    EXPECT_LE(longestRun(0, 0, 0, 1, gun.height), kMostOpaqueAlongABorder) << "left edge";
    EXPECT_LE(longestRun(gun.width - 1, 0, 0, 1, gun.height), kMostOpaqueAlongABorder) << "right edge";
  }
}

TEST(ShotSound, IsAShortSixteenBitCrackThatDiesAway) {
  const std::vector<char> wav = ReadBytes(kDataDir / kSoundFile);
  ASSERT_GE(wav.size(), 44u);
  ASSERT_EQ(std::string(wav.data(), 4), "RIFF");
  ASSERT_EQ(std::string(wav.data() + 8, 8), "WAVEfmt ");
  EXPECT_EQ(LE(wav, 20, 2), 1u) << "PCM";
  EXPECT_EQ(LE(wav, 34, 2), 16u) << "bits per sample";

  SDL_AudioSpec audio{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  ASSERT_NE(SDL_LoadWAV((kDataDir / kSoundFile).c_str(), &audio, &buffer, &length), nullptr) << SDL_GetError();
  ASSERT_EQ(audio.format, AUDIO_S16LSB);
  const std::vector<Sint16> samples(reinterpret_cast<Sint16*>(buffer), reinterpret_cast<Sint16*>(buffer) + length / 2);
  SDL_FreeWAV(buffer);
  const std::size_t frames = samples.size() / audio.channels;
  const double seconds = static_cast<double>(frames) / audio.freq;
  EXPECT_GE(seconds, 0.3);
  EXPECT_LE(seconds, 0.8);

  // Loud at once, and quiet by the end.
  const auto at = [&](double s) { return static_cast<std::size_t>(s * audio.freq) * audio.channels; };
  const auto peakBetween = [&](std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
  };
  const int overall = peakBetween(0, samples.size());
  EXPECT_GT(overall, 16000) << "loud enough";
  EXPECT_EQ(peakBetween(0, at(0.02)), overall) << "the crack comes first";
  EXPECT_LT(peakBetween(samples.size() - at(0.05), samples.size()), overall / 20) << "the tail dies away";
}

TEST(MakeAssets, BuildingAgainGivesTheSameBytes) {
  ScratchFolder scratch;
  const fs::path again = scratch.path() / "data";
  const ToolRun run = RunMakeAssets(kSourcesDir, again, scratch.path());
  ASSERT_EQ(run.status, 0) << run.errors;
  for (const auto& entry : fs::directory_iterator(kDataDir)) {
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_TRUE(ReadBytes(entry.path()) == ReadBytes(again / entry.path().filename()));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(again), fs::directory_iterator()), 20);
}

// Gradients come out on the screen's 5-6-5 levels, dithered so that they keep their smooth
// course at 16 bits; flat fills keep their exact colour, transparent areas stay pure white and
// a gradient running up to white stays clear of it.
TEST(MakeAssets, DithersGradientsToSixteenBitLevelsAndKeepsFlatColoursAndWhite) {
  ScratchFolder scratch;
  const fs::path sources = scratch.path() / "sources", data = scratch.path() / "data";
  fs::create_directories(sources);
  for (const auto& entry : fs::directory_iterator(kSourcesDir))
    if (entry.path().extension() == ".svg") fs::copy_file(entry.path(), sources / entry.path().filename());
  // Rows 0-31: a dark blue gradient from left to right; 32-63: a flat olive that lies
  // between the screen's levels; 64-87: pale grey running up to white; 88-95: transparent.
  constexpr int kWidth = 256;
  constexpr std::uint32_t kFrom = 0x103050, kTo = 0x3070B0, kFlat = 0x4D5A2C;
  std::ofstream(sources / "Titre.svg") << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="96">
    <linearGradient id="blue" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="256" y2="0">
      <stop offset="0" stop-color="#103050"/><stop offset="1" stop-color="#3070b0"/></linearGradient>
    <linearGradient id="pale" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="256" y2="0">
      <stop offset="0" stop-color="#e0e0e0"/><stop offset="1" stop-color="#ffffff"/></linearGradient>
    <rect width="256" height="32" fill="url(#blue)"/>
    <rect y="32" width="256" height="32" fill="#4d5a2c"/>
    <rect y="64" width="256" height="24" fill="url(#pale)"/>
  </svg>)svg";
  const ToolRun run = RunMakeAssets(sources, data, scratch.path());
  ASSERT_EQ(run.status, 0) << run.errors;
  const Picture picture = LoadFile(data / "Titre.bmp");
  ASSERT_EQ(picture.width, kWidth);
  ASSERT_EQ(picture.height, 96);

  struct Channel {
    int shift, bits;
  };
  constexpr Channel kChannels[] = {{16, 5}, {8, 6}, {0, 5}};
  const auto onLevel = [](int value, int bits) {
    const int level = value >> (8 - bits);
    return value == (level << (8 - bits) | level >> (2 * bits - 8));
  };
  // Away from the gradient's two ends, every pixel is on a level and every block of 8
  // columns (the dither's period) averages to the gradient's own value there, within a
  // fraction of a level's step (plain truncation is off by up to a whole step of 8).
  constexpr int kEnds = 16, kBlock = 8;    // columns
  constexpr double kMostBlockError = 1.5;  // steps of 255
  double worst = 0;
  for (int left = kEnds; left < kWidth - kEnds; left += kBlock) {
    for (const Channel& c : kChannels) {
      const int from = static_cast<int>(kFrom >> c.shift & 0xFF), to = static_cast<int>(kTo >> c.shift & 0xFF);
      const double expected = from + (to - from) * (left + kBlock / 2.0) / kWidth;
      double sum = 0;
      for (int x = left; x < left + kBlock; ++x) {
        for (int y = 0; y < 32; ++y) {
          const int value = static_cast<int>(picture.At(x, y) >> c.shift & 0xFF);
          ASSERT_TRUE(onLevel(value, c.bits)) << "(" << x << ", " << y << ") channel " << c.shift << ": " << value;
          sum += value;
        }
      }
      worst = std::max(worst, std::abs(sum / (kBlock * 32) - expected));
    }
  }
  EXPECT_LE(worst, kMostBlockError) << "a stretch of the gradient strays from its course";

  int flatChanged = 0, whiteAt16Bits = 0, transparentChanged = 0;
  for (int x = 0; x < kWidth; ++x) {
    for (int y = 32; y < 64; ++y) flatChanged += picture.At(x, y) != kFlat;
    for (int y = 64; y < 88; ++y) whiteAt16Bits += TurnsWhiteAt16Bits(picture.At(x, y));
    for (int y = 88; y < 96; ++y) transparentChanged += picture.At(x, y) != kWhite;
  }
  EXPECT_EQ(flatChanged, 0) << "pixels of the flat fill";
  EXPECT_EQ(whiteAt16Bits, 0) << "pixels of the pale gradient that the screen shows white";
  EXPECT_EQ(transparentChanged, 0) << "pixels of the transparent area";
}

// A broken or missing source stops the tool before it writes anything, with one line that
// names the file; a data folder already there keeps what it had.
TEST(MakeAssets, BrokenOrMissingSourceFailsCleanlyAndWritesNothing) {
  struct Case {
    std::string_view svg;
    bool remove;  // else overwritten with text that is not an SVG
  };
  constexpr Case kCases[] = {{"Lapin.svg", false}, {"Cerf.svg", true}};
  for (const Case& broken : kCases) {
    SCOPED_TRACE(broken.svg);
    ScratchFolder scratch;
    const fs::path sources = scratch.path() / "sources", data = scratch.path() / "data";
    fs::create_directories(sources);
    for (const auto& entry : fs::directory_iterator(kSourcesDir))
      if (entry.path().extension() == ".svg") fs::copy_file(entry.path(), sources / entry.path().filename());
    if (broken.remove) {
      fs::remove(sources / broken.svg);
    } else {
      std::ofstream(sources / broken.svg) << "<svg width='52' height='44'><path d='M0,0 L";
    }
    fs::create_directories(data);
    std::ofstream(data / "kept.txt") << "kept";

    const ToolRun run = RunMakeAssets(sources, data, scratch.path());
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find(broken.svg), std::string::npos) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::exists(data / "kept.txt"));
  }
}

}  // namespace
