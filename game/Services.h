#pragma once
// What the rules ask of the machine. The platform implements it; tests fake it.
// The rules never reach the machine any other way.

namespace pelmora {

class GameServices {
 public:
  virtual ~GameServices() = default;

  // One uniform number u with 0 <= u < 1; the rules draw exactly one per spawn.
  virtual float NextUniform() = 0;

  // The interval of the slow timer tmrGibier, in milliseconds. Setting 0 stops it;
  // a new interval counts from the moment it is set.
  virtual int GibierInterval() const = 0;
  virtual void SetGibierInterval(int milliseconds) = 0;

  // Starts the shot sound "Pelmora.wav" and returns at once. Never fails visibly:
  // without a sound file or an audio device the shot is silent.
  virtual void PlayShotSound() = 0;
};

}  // namespace pelmora
