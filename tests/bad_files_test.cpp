// Each of the nineteen pictures in turn, and the sound, replaced in a copy of the data folder
// by a broken or unusual file. A picture either loads correctly (its pixels as drawn, white
// still transparent) and the game plays, or start-up ends cleanly: exit status 1, one line on
// standard error naming the file, the display given back. A broken sound means silence.
//
// In process, with a Game on a hand-driven clock, for every file; and through the real
// program binary, under a timeout, for one file per case. Files only one system can have
// come from bad_files_<system>.cpp.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "bad_files.h"
#include "bmp_files.h"
#include "display/SpriteSet.h"
#include "test_kit.h"
#include "game_driver.h"
#include "platform/Picture.h"
#include "platform/ShotSound.h"
#include "run_program.h"

namespace pelmora {
namespace test {

DataCopy::DataCopy() {
  for (const auto& entry : std::filesystem::directory_iterator(test::DataFolder())) {
    const std::filesystem::path copy = folder_.path() / entry.path().filename();
    std::error_code noLink;
    std::filesystem::create_symlink(entry.path(), copy, noLink);
    if (noLink) std::filesystem::copy_file(entry.path(), copy);
  }
}

void PutSparse(const DataCopy& data, std::string_view file, const std::string& head, std::uintmax_t bytes) {
  data.Replace(file, head);
  std::filesystem::resize_file(data / file, bytes);
}

}  // namespace test
namespace {

namespace fs = std::filesystem;
using test::Image;

const fs::path& kDataFolder = test::DataFolder();
constexpr const char* kProgram = PELMORA_PROGRAM;
constexpr Point kEmptySky = {512, 300};
// How long the program may take to fail at start-up, and how long a running program is
// given before it is asked to quit: generous, for the sanitizer build.
constexpr auto kStartUpTimeout = std::chrono::seconds(60);
constexpr auto kRunningFor = std::chrono::milliseconds(2000);

using test::DataCopy;
using test::HostileSound;
using test::Original;
using test::Outcome;
using test::PictureCase;

// A RIFF WAVE header for `dataBytes` bytes of PCM sound; the samples follow it.
std::string WaveHeader(int bits, int channels, std::uint32_t rate, std::uint32_t dataBytes) {
  std::string bytes(44, '\0');
  const auto frameBytes = static_cast<std::int32_t>(channels * bits / 8);
  bytes.replace(0, 4, "RIFF");
  test::PutInt32(bytes, 4, static_cast<std::int32_t>(36 + dataBytes));
  bytes.replace(8, 8, "WAVEfmt ");
  test::PutInt32(bytes, 16, 16);
  test::PutInt32(bytes, 20, 1 | (channels << 16));  // PCM; the channels
  test::PutInt32(bytes, 24, static_cast<std::int32_t>(rate));
  test::PutInt32(bytes, 28, static_cast<std::int32_t>(rate) * frameBytes);
  test::PutInt32(bytes, 32, frameBytes | (bits << 16));  // the frame's bytes; the sample's bits
  bytes.replace(36, 4, "data");
  test::PutInt32(bytes, 40, static_cast<std::int32_t>(dataBytes));
  return bytes;
}

// Whether the permissions of a file keep this process from reading it (not so for root).
bool PermissionsStopReading(const fs::path& file) { return !std::ifstream(file, std::ios::binary).is_open(); }

// ---- The cases ---------------------------------------------------------------------------

Image AsBefore(const Original& original) { return original.image; }
template <int kBits>
Image Reduced(const Original& original) {
  return test::ReduceToPalette(original.image, kBits).Colours();
}

void Put(const DataCopy& data, std::string_view file, std::string bytes) { data.Replace(file, bytes); }

std::string WithSize(std::string bytes, std::int32_t width, std::int32_t height) {
  test::PutInt32(bytes, test::kWidthOffset, width);
  test::PutInt32(bytes, test::kHeightOffset, height);
  return bytes;
}

// A palette file whose header declares fewer colours than its pixels use.
template <int kBits>
std::string IndexOutOfRange(const Original& original, test::Compression compression) {
  test::IndexedImage image = test::ReduceToPalette(original.image, kBits);
  const int declared = kBits == 1 ? 1 : 2;
  image.indices.back() = static_cast<std::uint8_t>((1 << kBits) - 1);  // past what is declared
  return test::BmpPaletted(image, compression, declared);
}

constexpr std::size_t kBmpHeadersBytes = 54;

const PictureCase kPictureCases[] = {
    {"Missing", Outcome::kFails, [](const DataCopy& d, std::string_view f, const Original&) { d.Remove(f); }, nullptr},
    {"Empty", Outcome::kFails, [](const DataCopy& d, std::string_view f, const Original&) { Put(d, f, ""); }, nullptr},
    {"TruncatedHeader", Outcome::kFails,
     [](const DataCopy& d, std::string_view f, const Original& o) { Put(d, f, o.bytes.substr(0, 20)); }, nullptr},
    {"TruncatedPixels", Outcome::kFails,
     [](const DataCopy& d, std::string_view f, const Original& o) {
       Put(d, f, o.bytes.substr(0, kBmpHeadersBytes + (o.bytes.size() - kBmpHeadersBytes) / 2));
     },
     nullptr},
    {"WrongMagic", Outcome::kFails,
     [](const DataCopy& d, std::string_view f, const Original& o) { Put(d, f, "XM" + o.bytes.substr(2)); }, nullptr},
    {"Claims100000By100000Pixels", Outcome::kFails,
     [](const DataCopy& d, std::string_view f, const Original& o) { Put(d, f, WithSize(o.bytes, 100000, 100000)); },
     nullptr},
    {"ZeroWidth", Outcome::kFails,
     [](const DataCopy& d, std::string_view f, const Original& o) { Put(d, f, WithSize(o.bytes, 0, o.image.height)); },
     nullptr},
    {"ZeroHeight", Outcome::kFails,
     [](const DataCopy& d, std::string_view f, const Original& o) { Put(d, f, WithSize(o.bytes, o.image.width, 0)); },
     nullptr},
    {"NegativeWidth", Outcome::kFails,
     [](const DataCopy& d, std::string_view f, const Original& o) {
       Put(d, f, WithSize(o.bytes, -o.image.width, o.image.height));
     },
     nullptr},
    {"NegativeHeightIsTopDown", Outcome::kLoads,
     [](const DataCopy& d, std::string_view f, const Original& o) { Put(d, f, test::Bmp24(o.image, true)); }, AsBefore},
    {"OneBitPalette", Outcome::kLoads,
     [](const DataCopy& d, std::string_view f, const Original& o) {
       Put(d, f, test::BmpPaletted(test::ReduceToPalette(o.image, 1), test::Compression::kNone));
     },
     Reduced<1>},
    {"FourBitPalette", Outcome::kLoads,
     [](const DataCopy& d, std::string_view f, const Original& o) {
       Put(d, f, test::BmpPaletted(test::ReduceToPalette(o.image, 4), test::Compression::kNone));
     },
     Reduced<4>},
    {"EightBitPalette", Outcome::kLoads,
     [](const DataCopy& d, std::string_view f, const Original& o) {
       Put(d, f, test::BmpPaletted(test::ReduceToPalette(o.image, 8), test::Compression::kNone));
     },
     Reduced<8>},
    {"OneBitIndexOutOfPalette", Outcome::kFails,
     [](const DataCopy& d, std::string_view f, const Original& o) {
       Put(d, f, IndexOutOfRange<1>(o, test::Compression::kNone));
     },
     nullptr},
    {"FourBitIndexOutOfPalette", Outcome::kFails,
     [](const DataCopy& d, std::string_view f, const Original& o) {
       Put(d, f, IndexOutOfRange<4>(o, test::Compression::kNone));
     },
     nullptr},
    {"EightBitIndexOutOfPalette", Outcome::kFails,
     [](const DataCopy& d, std::string_view f, const Original& o) {
       Put(d, f, IndexOutOfRange<8>(o, test::Compression::kNone));
     },
     nullptr},
    {"Rle8", Outcome::kLoadsOrFails,
     [](const DataCopy& d, std::string_view f, const Original& o) {
       Put(d, f, test::BmpPaletted(test::ReduceToPalette(o.image, 8), test::Compression::kRle));
     },
     Reduced<8>},
    {"Rle4", Outcome::kLoadsOrFails,
     [](const DataCopy& d, std::string_view f, const Original& o) {
       Put(d, f, test::BmpPaletted(test::ReduceToPalette(o.image, 4), test::Compression::kRle));
     },
     Reduced<4>},
    {"Rle8IndexOutOfPalette", Outcome::kFails,
     [](const DataCopy& d, std::string_view f, const Original& o) {
       Put(d, f, IndexOutOfRange<8>(o, test::Compression::kRle));
     },
     nullptr},
    {"Rle4IndexOutOfPalette", Outcome::kFails,
     [](const DataCopy& d, std::string_view f, const Original& o) {
       Put(d, f, IndexOutOfRange<4>(o, test::Compression::kRle));
     },
     nullptr},
    {"ThirtyTwoBitWithAlpha", Outcome::kLoads,
     [](const DataCopy& d, std::string_view f, const Original& o) { Put(d, f, test::Bmp32Alpha(o.image)); }, AsBefore},
    {"Directory", Outcome::kFails,
     [](const DataCopy& d, std::string_view f, const Original&) {
       d.Remove(f);
       fs::create_directory(d / f);
     },
     nullptr},
    {"LargerThanAnyPicture", Outcome::kFails,
     [](const DataCopy& d, std::string_view f, const Original& o) {
       test::PutSparse(d, f, o.bytes, dd::kMaxPictureFileBytes + 1);
     },
     nullptr},
    // As root, permissions do not stop reading: the file then has to load as it is.
    {"NoReadPermission", Outcome::kLoadsOrFails,
     [](const DataCopy& d, std::string_view f, const Original& o) {
       Put(d, f, o.bytes);
       fs::permissions(d / f, fs::perms::none);
     },
     AsBefore},
};

// Both tables, each case followed by this system's own.
template <typename Case>
const std::vector<Case>& Joined(std::span<const Case> common, std::span<const Case> system) {
  static const std::vector<Case> all = [&] {
    std::vector<Case> joined(common.begin(), common.end());
    joined.insert(joined.end(), system.begin(), system.end());
    return joined;
  }();
  return all;
}
const std::vector<PictureCase>& AllPictureCases() {
  return Joined<PictureCase>(kPictureCases, test::SystemPictureCases());
}

const Original& OriginalOf(std::string_view file) {
  static std::map<std::string, Original, std::less<>> originals;
  auto found = originals.find(file);
  if (found == originals.end()) {
    const fs::path path = kDataFolder / file;
    found = originals.emplace(std::string(file), Original{test::ReadFile(path), test::ReadBmp(path)}).first;
  }
  return found->second;
}

// The outcome the case has for this replacement: a file that permissions do not keep from
// this process must load.
Outcome ExpectedOutcome(const PictureCase& c, const DataCopy& data, std::string_view file) {
  if (std::string_view(c.name) == "NoReadPermission") {
    if (PermissionsStopReading(data / file)) return Outcome::kFails;
    [[maybe_unused]] static const bool kSaid = [] {
      std::printf("NoReadPermission: this process reads files whatever their permissions (root): they must load\n");
      return true;
    }();
    return Outcome::kLoads;
  }
  return c.outcome;
}

// ---- Checks ------------------------------------------------------------------------------

// Standard error, caught while it lives, in a file of a scratch folder of its own (Windows'
// tmpfile() writes to the drive's root, which a test may not write to).
class StderrCapture {
 public:
  StderrCapture()
      : file_(std::fopen((folder_.path() / "stderr.txt").string().c_str(), "w+b")), saved_(::dup(STDERR_FILENO)) {
    std::fflush(stderr);
    if (file_ != nullptr) ::dup2(::fileno(file_), STDERR_FILENO);
    if (file_ == nullptr) ADD_FAILURE() << "cannot open a file for standard error";
  }
  ~StderrCapture() {
    Stop();
    if (file_ != nullptr) std::fclose(file_);
  }
  std::string Stop() {
    if (saved_ >= 0 && file_ != nullptr) {
      std::fflush(stderr);
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
      saved_ = -1;
      std::rewind(file_);
      char buffer[4096];
      for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text_.append(buffer, got);
    }
    return text_;
  }

 private:
  test::ScratchFolder folder_;
  std::FILE* file_;
  int saved_;
  std::string text_;
};

// One line, naming the file.
void ExpectOneLineNaming(const std::string& text, std::string_view file) {
  EXPECT_FALSE(text.empty()) << "nothing on standard error";
  if (text.empty()) return;
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "not exactly one line:\n" << text;
  EXPECT_NE(text.find(file), std::string::npos) << "the line does not name " << file << ": " << text;
}

// The picture now in the folder loads with exactly the expected pixels, and a keyed blit
// leaves out exactly its white ones.
void ExpectLoadsAs(std::string_view file, const Image& expected) {
  std::unique_ptr<dd::DirectDraw7> draw;
  dd::DirectX7 root;
  ASSERT_EQ(root.DirectDrawCreate("", draw), dd::DD_OK) << root.LastError();
  dd::SurfaceDesc desc;
  std::unique_ptr<dd::DirectDrawSurface7> sprite;
  ASSERT_EQ(draw->CreateSurfaceFromFile(file, desc, sprite), dd::DD_OK) << draw->LastError();
  ASSERT_EQ(sprite->Width(), expected.width);
  ASSERT_EQ(sprite->Height(), expected.height);
  ASSERT_EQ(sprite->SetColorKey(dd::DDCKEY_SRCBLT, {kWhite, kWhite}), dd::DD_OK);

  // Drawn whole onto one canvas and keyed onto another, both plain surfaces that read fast.
  constexpr Colour kUnderneath = test::Rgb(8, 200, 120);
  const dd::SurfaceDesc canvasDesc = {dd::DDSD_CAPS | dd::DDSD_WIDTH | dd::DDSD_HEIGHT, dd::DDSCAPS_OFFSCREENPLAIN,
                                      expected.width, expected.height};
  std::unique_ptr<dd::DirectDrawSurface7> whole, keyed;
  ASSERT_EQ(draw->CreateSurface(canvasDesc, whole), dd::DD_OK);
  ASSERT_EQ(draw->CreateSurface(canvasDesc, keyed), dd::DD_OK);
  keyed->BltColorFill(nullptr, kUnderneath);
  ASSERT_EQ(whole->BltFast(0, 0, *sprite, nullptr, 0), dd::DD_OK);
  ASSERT_EQ(keyed->BltFast(0, 0, *sprite, nullptr, dd::DDBLTFAST_SRCCOLORKEY), dd::DD_OK);
  int wrong = 0;
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      const test::Pixel& p = expected.At(x, y);
      const Colour meant = test::Rgb(p.r, p.g, p.b);
      const bool white = test::To565(meant) == test::kWhite565;
      const bool pixelRight = test::Same565(whole->GetPixel(x, y), meant);
      const bool keyRight = test::Same565(keyed->GetPixel(x, y), white ? kUnderneath : meant);
      if ((!pixelRight || !keyRight) && ++wrong <= 3) {
        ADD_FAILURE() << file << " at (" << x << ", " << y << "): loaded " << std::hex << whole->GetPixel(x, y)
                      << ", meant " << meant << ", keyed over the fill " << keyed->GetPixel(x, y);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels of " << file << " loaded or keyed wrongly";
}

// The game started, so it plays: an animal comes and a shot is judged.
void ExpectPlays(test::GameDriver& driver) {
  driver.RunUntil(test::kFirstSpawnMs);
  ASSERT_GE(driver.state().target, 1);
  driver.ShootAt(kEmptySky);
  EXPECT_FALSE(driver.state().message.empty()) << "the shot was not judged";
  driver.PressKey(SDLK_ESCAPE);
  EXPECT_FALSE(driver.Iterate());
  driver.game().ShutDown();
  EXPECT_EQ(driver.game().ExitStatus(), kExitSuccess);
}

// The game did not start: its display is given back, and it said why in one line.
void ExpectCleanStartFailure(test::GameDriver& driver, const std::string& said, std::string_view file) {
  EXPECT_EQ(driver.game().ExitStatus(), kExitStartFailure);
  EXPECT_TRUE(driver.game().Ended());
  ExpectOneLineNaming(said, file);
  if (SDL_Window* window = driver.game().window().sdlWindow()) {
    const Uint32 flags = SDL_GetWindowFlags(window);
    EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u) << "the display was not given back";
    EXPECT_NE(flags & SDL_WINDOW_HIDDEN, 0u) << "the window was left showing";
    EXPECT_EQ(SDL_GetWindowGrab(window), SDL_FALSE) << "the pointer was left held";
  }
}

class BrokenPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(BrokenPicture, EveryPictureLoadsCorrectlyOrEndsTheStartUpCleanly) {
  const PictureCase& c = GetParam();
  for (std::string_view file : kSpriteFiles) {
    SCOPED_TRACE(std::string(file));
    const Original& original = OriginalOf(file);
    DataCopy data;
    c.make(data, file, original);
    const Outcome outcome = ExpectedOutcome(c, data, file);

    test::GameDriver driver(false, data.path());
    StderrCapture capture;
    const bool started = driver.Start();
    const std::string said = capture.Stop();
    if (started) {
      ASSERT_NE(outcome, Outcome::kFails) << "the game started on a broken " << file;
      EXPECT_EQ(said, "");
      ExpectLoadsAs(file, c.expected(original));
      ExpectPlays(driver);
    } else {
      ASSERT_NE(outcome, Outcome::kLoads) << "the game refused a valid " << file << ": " << said;
      ExpectCleanStartFailure(driver, said, file);
    }
  }
}

std::string CaseName(const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, BrokenPicture, ::testing::ValuesIn(AllPictureCases()), CaseName);

// ---- The sound ---------------------------------------------------------------------------

struct SoundCase {
  const char* name;
  void (*make)(const DataCopy& data, const std::string& original);
};

// The WAV's first data chunk claiming nearly 2 GB.
std::string WithHugeData(std::string bytes) {
  const std::size_t data = bytes.find("data");
  if (data != std::string::npos) test::PutInt32(bytes, data + 4, 0x7FFFFFF0);
  return bytes;
}

constexpr std::string_view kSound = kShotSoundFile;

const SoundCase kSoundCases[] = {
    {"Missing", [](const DataCopy& d, const std::string&) { d.Remove(kSound); }},
    {"Empty", [](const DataCopy& d, const std::string&) { d.Replace(kSound, ""); }},
    {"TruncatedHeader", [](const DataCopy& d, const std::string& o) { d.Replace(kSound, o.substr(0, 20)); }},
    {"TruncatedSamples", [](const DataCopy& d, const std::string& o) { d.Replace(kSound, o.substr(0, o.size() / 2)); }},
    {"WrongMagic", [](const DataCopy& d, const std::string& o) { d.Replace(kSound, "RIFX" + o.substr(4)); }},
    {"HugeDataChunk", [](const DataCopy& d, const std::string& o) { d.Replace(kSound, WithHugeData(o)); }},
    {"APicture", [](const DataCopy& d, const std::string&) {
       d.Replace(kSound, test::ReadFile(kDataFolder / "Impact.bmp"));
     }},
    {"Directory", [](const DataCopy& d, const std::string&) {
       d.Remove(kSound);
       fs::create_directory(d / kSound);
     }},
    {"NoReadPermission", [](const DataCopy& d, const std::string& o) {
       d.Replace(kSound, o);
       fs::permissions(d / kSound, fs::perms::none);
     }},
};

class BrokenSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(BrokenSound, MeansSilenceAndTheGamePlaysOn) {
  DataCopy data;
  GetParam().make(data, test::ReadFile(kDataFolder / kSound));
  test::GameDriver driver(false, data.path());
  StderrCapture capture;
  ASSERT_TRUE(driver.Start());
  EXPECT_EQ(capture.Stop(), "");
  ExpectPlays(driver);
}

std::string SoundCaseName(const ::testing::TestParamInfo<SoundCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, BrokenSound, ::testing::ValuesIn(kSoundCases), SoundCaseName);

// At 8 kHz in 8-bit mono, one second of sound decodes to 176400 bytes at the device's 44.1 kHz
// in 16-bit stereo: 48 s pass the bound.
constexpr std::uint32_t kLongEightBitBytes = 8000 * 48;

const HostileSound kHostileSounds[] = {
    {"SixteenMegabytesOfEightBitSound",
     [](const DataCopy& d) { test::PutSparse(d, kSound, WaveHeader(8, 1, 8000, 16u << 20), (16u << 20) + 44); },
     "larger than"},
    {"AShortFileThatDecodesLong",
     [](const DataCopy& d) { test::PutSparse(d, kSound, WaveHeader(8, 1, 8000, kLongEightBitBytes), kLongEightBitBytes + 44); },
     "once decoded"},
    {"NotAWave", [](const DataCopy& d) { d.Replace(kSound, "OggS" + std::string(4000, '\x01')); }, "not a WAVE"},
};

const std::vector<HostileSound>& AllHostileSounds() {
  return Joined<HostileSound>(kHostileSounds, test::SystemHostileSounds());
}

class HostileSoundTest : public ::testing::TestWithParam<HostileSound> {};

TEST_P(HostileSoundTest, IsSilentAtOnceAndSaysWhy) {
  DataCopy data;
  GetParam().make(data);
  test::CurrentFolder inData(data.path());
  ShotSound sound;
  EXPECT_FALSE(sound.Audible());
  EXPECT_NE(sound.SilenceReason().find(GetParam().reason), std::string::npos) << sound.SilenceReason();
  EXPECT_NE(sound.SilenceReason().find(kSound), std::string::npos) << sound.SilenceReason();
  sound.Play();
}

std::string HostileSoundName(const ::testing::TestParamInfo<HostileSound>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, HostileSoundTest, ::testing::ValuesIn(AllHostileSounds()), HostileSoundName);

// The decoded bound, on both sides: 8-bit mono at the device's rate decodes to four bytes a
// frame, so 2 Mi frames take the whole 8 MiB and one frame more is too many.
TEST(ShotSoundBound, ASoundThatDecodesToTheBoundPlaysAndOneFrameMoreIsSilent) {
  const std::uint32_t framesAtBound = static_cast<std::uint32_t>(kMaxDecodedSoundBytes / 4);
  for (const std::uint32_t frames : {framesAtBound, framesAtBound + 1}) {
    SCOPED_TRACE(frames);
    DataCopy data;
    data.Replace(kSound, WaveHeader(8, 1, 44100, frames) + std::string(frames, '\x80'));
    test::CurrentFolder inData(data.path());
    ShotSound sound;
    EXPECT_EQ(sound.Audible(), frames == framesAtBound) << sound.SilenceReason();
  }
}

// ---- The real program --------------------------------------------------------------------

// The most memory a game may hold: a few times what it needs. The sanitizers' shadow memory
// and quarantine take more.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMostKilobytes = 1024 * 1024;
#else
constexpr long kMostKilobytes = 400 * 1024;
#endif

test::ProgramRun RunProgram(const fs::path& folder, std::chrono::milliseconds runningFor,
                            std::chrono::milliseconds timeout) {
  return test::RunProgram(kProgram, folder, runningFor, timeout, kMostKilobytes);
}

// Every case that must end the start-up, on one picture each, taken in turn from the nineteen.
TEST(Program, EndsItsStartUpCleanlyOnEachBrokenPicture) {
  std::size_t turn = 0;
  for (const PictureCase& c : AllPictureCases()) {
    if (c.outcome != Outcome::kFails) continue;
    const std::string_view file = kSpriteFiles[turn++ * 7 % kSpriteCount];
    SCOPED_TRACE(std::string(c.name) + " " + std::string(file));
    DataCopy data;
    c.make(data, file, OriginalOf(file));
    const test::ProgramRun run = RunProgram(data.path(), kStartUpTimeout, kStartUpTimeout);
    EXPECT_TRUE(run.finished) << "it did not end by itself: " << run.stderrText;
    EXPECT_EQ(run.status, kExitStartFailure);
    ExpectOneLineNaming(run.stderrText, file);
  }
}

// Valid pictures in every layout at once, and a broken sound: the program runs until asked
// to quit, then quits cleanly and silently (where the system can ask it; else it runs
// silently until ended).
TEST(Program, RunsOnValidLayoutsAndABrokenSoundUntilAskedToQuit) {
  DataCopy data;
  std::size_t turn = 0;
  for (const PictureCase& c : AllPictureCases()) {
    if (c.outcome != Outcome::kLoads) continue;
    const std::string_view file = kSpriteFiles[turn++ * 5 % kSpriteCount];
    c.make(data, file, OriginalOf(file));
  }
  data.Replace(kSound, "RIFF");
  const test::ProgramRun run = RunProgram(data.path(), kRunningFor, kStartUpTimeout);
  EXPECT_FALSE(run.finished) << "it ended by itself: " << run.stderrText;
  if (run.quitRequested) {
    EXPECT_EQ(run.status, kExitSuccess);
  }
  EXPECT_EQ(run.stderrText, "");
}

// Each hostile sound through the real program: it plays, silently, until asked to quit (or
// ended), and holds no more memory than the bound.
TEST(Program, PlaysSilentlyOnEachHostileSoundWithinItsMemory) {
  for (const HostileSound& sound : AllHostileSounds()) {
    SCOPED_TRACE(sound.name);
    DataCopy data;
    sound.make(data);
    const test::ProgramRun run = RunProgram(data.path(), kRunningFor, kStartUpTimeout);
    EXPECT_FALSE(run.finished) << "it ended by itself: " << run.stderrText;
    if (run.quitRequested) {
      EXPECT_EQ(run.status, kExitSuccess);
    }
    EXPECT_EQ(run.stderrText, "");
    EXPECT_GT(run.peakKilobytes, 0) << "its memory was not watched";
    EXPECT_LE(run.peakKilobytes, kMostKilobytes);
    std::printf("%s: peak %ld kB\n", sound.name, run.peakKilobytes);
  }
}

}  // namespace
}  // namespace pelmora
