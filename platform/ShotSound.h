#pragma once
// The shot sound: opens the audio device and loads the sound at start; each Play() starts it
// at once without waiting, and shots may overlap. A missing, unreadable or oversized file, one
// that is not a regular file (a FIFO, a device), no audio device, or a sound server that does
// not answer, means silence: nothing fails and the game goes on. Neither opening nor closing
// waits for the sound server longer than a bounded time.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>


namespace pelmora {

inline constexpr std::string_view kShotSoundFile = "Pelmora.wav";

// The bounds of the shot sound. The file is read whole up to 4 MiB (ours is 57 kB); once
// decoded to the device's format it may take 8 MiB, some 47 s at 44.1 kHz in 16-bit stereo.
// A sound past either bound stays silent.
inline constexpr std::size_t kMaxSoundFileBytes = 4u << 20;
inline constexpr std::size_t kMaxDecodedSoundBytes = 8u << 20;

class ShotSound {
 public:
  // Opens the audio device and loads `fileName` from the current folder. A sound server that
  // does not answer within kOpenWaitMs leaves the game silent rather than waiting: the
  // opening goes on aside, and the sound plays from the shot after it ends, if it ever does.
  explicit ShotSound(std::string_view fileName = kShotSoundFile);
  // Close(), then the rest.
  ~ShotSound();
  ShotSound(const ShotSound&) = delete;
  ShotSound& operator=(const ShotSound&) = delete;

  // Starts the sound on a free channel and returns at once; silent when it cannot play.
  void Play();

  // Closes the audio device, waiting for it kCloseWaitMs at most. False when it did not
  // answer in time (or is still being opened): then it is left as it is, and the program
  // should end at once, as nothing of it can be released safely. Idempotent.
  bool Close();

  // Whether Play() makes a sound; if not, why (one line, naming the file or the device).
  bool Audible() const;
  const std::string& SilenceReason() const;

  static constexpr int kOpenWaitMs = 2000;
  static constexpr int kCloseWaitMs = 1000;

  // Platform-internal: the device and the sound, as the thread that opens or closes them
  // works on them.
  struct Device;

 private:
  // Shared with the thread that opens or closes it, which may outlive this object when the
  // sound server hangs.
  std::shared_ptr<Device> device_;
  bool opened_ = false;  // the opening ended in time, or later and was seen to
  bool closed_ = false;
  bool closedInTime_ = true;
  std::string openingReason_;
};

}  // namespace pelmora
