#include "platform/ShotSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace pelmora {
namespace {

constexpr int kSampleRate = 44100;    // samples a second
constexpr int kChannels = 2;          // stereo output
constexpr int kBufferSamples = 512;   // about 12 ms: the shot is heard at once

}  // namespace

ShotSound::ShotSound(std::string_view fileName) {
  const std::string quoted = "\"" + std::string(fileName) + "\"";
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    silenceReason_ = "no audio device, " + quoted + " stays silent: " + SDL_GetError();
    return;
  }
  audioInit_ = true;
  if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kChannels, kBufferSamples) != 0) {
    silenceReason_ = "cannot open the audio device, " + quoted + " stays silent: " + Mix_GetError();
    return;
  }
  mixerOpen_ = true;
  const std::string name(fileName);
  chunk_ = Mix_LoadWAV(name.c_str());
  if (chunk_ == nullptr) silenceReason_ = "cannot play " + quoted + ": " + Mix_GetError();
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
