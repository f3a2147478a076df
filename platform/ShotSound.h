#pragma once
// The shot sound: opens the audio device and loads the sound at start; each Play() starts it
// at once without waiting, and shots may overlap. A missing or unreadable file, or no audio
// device, means silence: nothing fails and the game goes on.

#include <string>
#include <string_view>

struct Mix_Chunk;

namespace pelmora {

inline constexpr std::string_view kShotSoundFile = "Pelmora.wav";

class ShotSound {
 public:
  // Opens the audio device and loads `fileName` from the current folder.
  explicit ShotSound(std::string_view fileName = kShotSoundFile);
  ~ShotSound();
  ShotSound(const ShotSound&) = delete;
  ShotSound& operator=(const ShotSound&) = delete;

  // Starts the sound on a free channel and returns at once; silent when it cannot play.
  void Play();

  // Whether Play() makes a sound; if not, why (one line, naming the file or the device).
  bool Audible() const { return chunk_ != nullptr; }
  const std::string& SilenceReason() const { return silenceReason_; }

 private:
  bool audioInit_ = false;
  bool mixerOpen_ = false;
  Mix_Chunk* chunk_ = nullptr;
  std::string silenceReason_;
};

}  // namespace pelmora
