#pragma once
// The shot sound: opens the audio device and loads the sound at start; each Play() starts it
// at once without waiting, and shots may overlap. A missing, unreadable or oversized file, one
// that is not a regular file (a FIFO, a device), or no audio device, means silence: nothing
// fails and the game goes on.

#include <cstddef>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace pelmora {

inline constexpr std::string_view kShotSoundFile = "Pelmora.wav";

// The bounds of the shot sound. The file is read whole up to 4 MiB (ours is 57 kB); once
// decoded to the device's format it may take 8 MiB, some 47 s at 44.1 kHz in 16-bit stereo.
// A sound past either bound stays silent.
inline constexpr std::size_t kMaxSoundFileBytes = 4u << 20;
inline constexpr std::size_t kMaxDecodedSoundBytes = 8u << 20;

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
  Mix_Chunk* Load(std::string_view fileName, const std::string& quoted);

  bool audioInit_ = false;
  bool mixerOpen_ = false;
  Mix_Chunk* chunk_ = nullptr;
  std::string silenceReason_;
};

}  // namespace pelmora
