#pragma once
// What the rules ask of the machine, on the real platform: the random source, the interval
// of the window's slow timer tmrGibier and the shot sound. All three must outlive it.

#include "game/Services.h"
#include "platform/GameWindow.h"
#include "platform/RandomSource.h"
#include "platform/ShotSound.h"

namespace pelmora {

class PlatformServices final : public GameServices {
 public:
  PlatformServices(RandomSource& random, Timer& gibier, ShotSound& sound)
      : random_(random), gibier_(gibier), sound_(sound) {}

  float NextUniform() override { return random_.Next(); }
  int GibierInterval() const override { return gibier_.Interval(); }
  void SetGibierInterval(int milliseconds) override { gibier_.SetInterval(milliseconds); }
  void PlayShotSound() override { sound_.Play(); }

 private:
  RandomSource& random_;
  Timer& gibier_;
  ShotSound& sound_;
};

}  // namespace pelmora
