#include "platform/ShotSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <vector>

#include "platform/AudioChoice.h"
#include "platform/ReadFile.h"
#include "platform/SdlDriver.h"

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

ShotSound::ShotSound(std::string_view fileName) {
  const std::string quoted = "\"" + std::string(fileName) + "\"";
  if (std::string why; !StartSdlDriver(SDL_INIT_AUDIO, AudioDriverUsable, "no sound server or device", why)) {
    silenceReason_ = "no audio device, " + quoted + " stays silent: " + why;
    return;
  }
  audioInit_ = true;
  if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kChannels, kBufferSamples) != 0) {
    silenceReason_ = "cannot open the audio device, " + quoted + " stays silent: " + Mix_GetError();
    return;
  }
  mixerOpen_ = true;
  chunk_ = Load(fileName, quoted);
}

// The sound is read whole into memory, checked, and decoded from memory, so that no file,
// however large, endless or slow, makes the start-up wait or the game hold more memory than
// the bounds below.
Mix_Chunk* ShotSound::Load(std::string_view fileName, const std::string& quoted) {
  std::vector<unsigned char> bytes;
  std::string why;
  if (ReadWholeFile(fileName, kMaxSoundFileBytes, bytes, why) != ReadOutcome::kRead) {
    silenceReason_ = quoted + " " + why;
    return nullptr;
  }
  // Only WAVE sounds are decoded: their decoded size is known from the header, where a
  // compressed sound of a few bytes could decode to hours.
  WaveShape shape;
  if (!ReadWaveShape(bytes, shape, why)) {
    silenceReason_ = quoted + " " + why;
    return nullptr;
  }
  int deviceRate = 0, deviceChannels = 0;
  Uint16 deviceFormat = 0;
  if (Mix_QuerySpec(&deviceRate, &deviceFormat, &deviceChannels) == 0) {
    silenceReason_ = "the audio device has no format, " + quoted + " stays silent";
    return nullptr;
  }
  // Every frame of the file takes at least channels x bits; once converted to the device's
  // rate and format it takes the device's frame size.
  const std::uint64_t frames = shape.dataBytes * 8 / (static_cast<std::uint64_t>(shape.bitsPerSample) * shape.channels);
  const std::uint64_t deviceFrameBytes = static_cast<std::uint64_t>(deviceChannels) * (SDL_AUDIO_BITSIZE(deviceFormat) / 8);
  const std::uint64_t decoded = frames * static_cast<std::uint64_t>(deviceRate) / shape.rate * deviceFrameBytes;
  if (decoded > kMaxDecodedSoundBytes) {
    silenceReason_ = quoted + " would take " + std::to_string(decoded) + " bytes once decoded, more than the " +
                     std::to_string(kMaxDecodedSoundBytes) + " a shot sound may";
    return nullptr;
  }
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (chunk == nullptr) {
    silenceReason_ = "cannot play " + quoted + ": " + Mix_GetError();
  } else if (chunk->alen > kMaxDecodedSoundBytes) {
    // The header's promise broken: the sound would be held for the whole game.
    Mix_FreeChunk(chunk);
    chunk = nullptr;
    silenceReason_ = quoted + " decodes to more than the " + std::to_string(kMaxDecodedSoundBytes) + " bytes a shot sound may";
  }
  return chunk;
}

ShotSound::~ShotSound() {
  if (mixerOpen_) Mix_HaltChannel(-1);
  if (chunk_ != nullptr) Mix_FreeChunk(chunk_);
  if (mixerOpen_) Mix_CloseAudio();
  if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void ShotSound::Play() {
  if (chunk_ != nullptr) Mix_PlayChannel(-1, chunk_, 0);  // no free channel: this shot is silent
}

}  // namespace pelmora
