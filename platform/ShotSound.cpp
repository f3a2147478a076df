#include "platform/ShotSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <vector>

#include "platform/AudioChoice.h"
#include "platform/ReadFile.h"
#include "platform/SdlDriver.h"
#include "platform/SoundRest.h"

namespace pelmora {
namespace {

constexpr int kSampleRate = 44100;    // samples a second
constexpr int kChannels = 2;          // stereo output
constexpr int kBufferSamples = 512;   // about 12 ms: the shot is heard at once

std::uint32_t Read16(const unsigned char* p) { return p[0] | (static_cast<std::uint32_t>(p[1]) << 8); }
std::uint32_t Read32(const unsigned char* p) { return Read16(p) | (Read16(p + 2) << 16); }

// What the WAVE file's header says of its sound, as far as bounding its decoded size needs.
struct WaveShape {
  std::uint32_t channels = 0;
  std::uint32_t rate = 0;           // frames a second
  std::uint32_t bitsPerSample = 0;  // 4 for ADPCM: the fewest bits any sample takes
  std::uint64_t dataBytes = 0;      // what the file really holds of the first data chunk
};

// Reads the chunks of a RIFF WAVE file; false with `why` set when it is none.
bool ReadWaveShape(const std::vector<unsigned char>& bytes, WaveShape& shape, std::string& why) {
  constexpr std::size_t kRiffHeader = 12, kChunkHeader = 8, kFmtBytes = 16;
  if (bytes.size() < kRiffHeader || SDL_memcmp(bytes.data(), "RIFF", 4) != 0 ||
      SDL_memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    why = "is not a WAVE sound";
    return false;
  }
  bool haveFormat = false;
  for (std::size_t at = kRiffHeader; at + kChunkHeader <= bytes.size();) {
    const unsigned char* chunk = bytes.data() + at;
    const std::uint64_t declared = Read32(chunk + 4);
    const std::uint64_t held = bytes.size() - at - kChunkHeader;
    if (SDL_memcmp(chunk, "fmt ", 4) == 0 && declared >= kFmtBytes && held >= kFmtBytes) {
      shape.channels = Read16(chunk + 10);
      shape.rate = Read32(chunk + 12);
      shape.bitsPerSample = Read16(chunk + 22);
      haveFormat = true;
    } else if (SDL_memcmp(chunk, "data", 4) == 0) {
      shape.dataBytes = declared < held ? declared : held;
      if (!haveFormat) break;
      if (shape.channels == 0 || shape.rate == 0 || shape.bitsPerSample == 0) {
        why = "is not a playable WAVE sound: its format says no channel, rate or sample size";
        return false;
      }
      return true;
    }
    at += kChunkHeader + declared + (declared & 1);  // chunks are padded to even sizes
  }
  why = "is not a playable WAVE sound: it has no format before its sound data";
  return false;
}

}  // namespace

// What the thread that opens or closes the device works on. Everything here is written by
// that thread and read by the game only once `finished` was posted for that work.
struct ShotSound::Device {
  std::string fileName;
  bool audioInit = false;
  bool mixerOpen = false;
  Mix_Chunk* chunk = nullptr;
  std::string silenceReason;
  SDL_sem* finished = SDL_CreateSemaphore(0);
  SDL_atomic_t opened{};  // 1 once the opening ended

  ~Device() {
    if (finished != nullptr) SDL_DestroySemaphore(finished);
  }
  void Open();
  void Close();
  Mix_Chunk* Load(const std::string& quoted);
};

namespace {

// Runs `work` on `device` on a thread of its own, which holds the device while it runs, and
// waits for it `waitMs` at most; true if it ended in time. Where no thread can be made, it
// runs here, unbounded.
bool RunBounded(const std::shared_ptr<ShotSound::Device>& device, void (*work)(ShotSound::Device&), int waitMs) {
  struct Job {
    std::shared_ptr<ShotSound::Device> device;
    void (*work)(ShotSound::Device&);
  };
  auto* job = new Job{device, work};
  const auto run = [](void* data) -> int {
    auto* running = static_cast<Job*>(data);
    running->work(*running->device);
    SDL_SemPost(running->device->finished);
    delete running;
    return 0;
  };
  // SDL's threads leave signals to the game's own thread, which ends the game on SIGTERM.
  SDL_Thread* thread = device->finished != nullptr ? SDL_CreateThread(run, "pelmora-sound", job) : nullptr;
  if (thread == nullptr) {
    run(job);
    if (device->finished != nullptr) SDL_SemWait(device->finished);
    return true;
  }
  SDL_DetachThread(thread);
  return SDL_SemWaitTimeout(device->finished, static_cast<Uint32>(waitMs)) == 0;
}

}  // namespace

void ShotSound::Device::Open() {
  const std::string quoted = "\"" + fileName + "\"";
  // The drivers to try were chosen on the game's thread: here SDL only starts them.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    silenceReason = "no audio device, " + quoted + " stays silent: " + SDL_GetError();
  } else {
    audioInit = true;
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kChannels, kBufferSamples) != 0) {
      silenceReason = "cannot open the audio device, " + quoted + " stays silent: " + Mix_GetError();
    } else {
      mixerOpen = true;
      chunk = Load(quoted);
      WatchSoundForRest();
    }
  }
  SDL_AtomicSet(&opened, 1);
}

void ShotSound::Device::Close() {
  if (mixerOpen) {
    StopWatchingSound();
    Mix_HaltChannel(-1);
  }
  if (chunk != nullptr) Mix_FreeChunk(chunk);
  chunk = nullptr;
  if (mixerOpen) Mix_CloseAudio();
  if (audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  mixerOpen = false;
  audioInit = false;
}

ShotSound::ShotSound(std::string_view fileName) : device_(std::make_shared<Device>()) {
  device_->fileName = std::string(fileName);
  // What the drivers read of SDL's hints and of the environment is settled here, on the game's
  // thread, before the thread that opens the device starts.
  if (std::string why; !ChooseSdlDrivers(SDL_INIT_AUDIO, AudioDriverUsable, "no sound server or device", why)) {
    opened_ = true;
    device_->silenceReason = "no audio device, \"" + device_->fileName + "\" stays silent: " + why;
    return;
  }
  opened_ = RunBounded(device_, [](Device& device) { device.Open(); }, kOpenWaitMs);
  if (!opened_) {
    openingReason_ = "the sound server did not answer within " + std::to_string(kOpenWaitMs) + " ms, \"" +
                     device_->fileName + "\" stays silent";
  }
}

// The sound is read whole into memory, checked, and decoded from memory, so that no file,
// however large, endless or slow, makes the start-up wait or the game hold more memory than
// the bounds below.
Mix_Chunk* ShotSound::Device::Load(const std::string& quoted) {
  std::vector<unsigned char> bytes;
  std::string why;
  if (ReadWholeFile(fileName, kMaxSoundFileBytes, bytes, why) != ReadOutcome::kRead) {
    silenceReason = quoted + " " + why;
    return nullptr;
  }
  // Only WAVE sounds are decoded: their decoded size is known from the header, where a
  // compressed sound of a few bytes could decode to hours.
  WaveShape shape;
  if (!ReadWaveShape(bytes, shape, why)) {
    silenceReason = quoted + " " + why;
    return nullptr;
  }
  int deviceRate = 0, deviceChannels = 0;
  Uint16 deviceFormat = 0;
  if (Mix_QuerySpec(&deviceRate, &deviceFormat, &deviceChannels) == 0) {
    silenceReason = "the audio device has no format, " + quoted + " stays silent";
    return nullptr;
  }
  // Every frame of the file takes at least channels x bits; once converted to the device's
  // rate and format it takes the device's frame size.
  const std::uint64_t frames = shape.dataBytes * 8 / (static_cast<std::uint64_t>(shape.bitsPerSample) * shape.channels);
  const std::uint64_t deviceFrameBytes = static_cast<std::uint64_t>(deviceChannels) * (SDL_AUDIO_BITSIZE(deviceFormat) / 8);
  const std::uint64_t decoded = frames * static_cast<std::uint64_t>(deviceRate) / shape.rate * deviceFrameBytes;
  if (decoded > kMaxDecodedSoundBytes) {
    silenceReason = quoted + " would take " + std::to_string(decoded) + " bytes once decoded, more than the " +
                     std::to_string(kMaxDecodedSoundBytes) + " a shot sound may";
    return nullptr;
  }
  Mix_Chunk* loaded = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (loaded == nullptr) {
    silenceReason = "cannot play " + quoted + ": " + Mix_GetError();
  } else if (loaded->alen > kMaxDecodedSoundBytes) {
    // The header's promise broken: the sound would be held for the whole game.
    Mix_FreeChunk(loaded);
    loaded = nullptr;
    silenceReason = quoted + " decodes to more than the " + std::to_string(kMaxDecodedSoundBytes) + " bytes a shot sound may";
  }
  return loaded;
}

ShotSound::~ShotSound() { Close(); }

bool ShotSound::Close() {
  if (closed_) return closedInTime_;
  closed_ = true;
  // Still opening: the thread that opens it keeps it; nothing here may touch it.
  if (!opened_ && SDL_AtomicGet(&device_->opened) == 0) {
    closedInTime_ = false;
    return false;
  }
  if (!opened_) SDL_SemWait(device_->finished);  // ended late: its post is there to take
  opened_ = false;
  closedInTime_ = RunBounded(device_, [](Device& device) { device.Close(); }, kCloseWaitMs);
  return closedInTime_;
}

void ShotSound::Play() {
  if (!opened_ && !closed_ && SDL_AtomicGet(&device_->opened) != 0) {
    SDL_SemWait(device_->finished);  // opened late: from now on the sound is the game's
    opened_ = true;
  }
  // No free channel: this shot is silent.
  if (opened_ && device_->chunk != nullptr && Mix_PlayChannel(-1, device_->chunk, 0) >= 0) SoundStarted();
}

bool ShotSound::Audible() const { return opened_ && device_->chunk != nullptr; }

const std::string& ShotSound::SilenceReason() const { return opened_ ? device_->silenceReason : openingReason_; }

}  // namespace pelmora
