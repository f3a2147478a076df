// Waiting for a deadline on the desktop: the program has the processor to itself between frames.
#include "platform/Clock.h"

#include <thread>

namespace pelmora {

// Sleeps most of the wait, then spins the last bit: a sleep may end late by tens of
// microseconds (more where the system timer is coarse), a spin ends on time.
void SteadyClock::WaitUntilNs(std::int64_t deadlineNs) {
  const std::int64_t sleepNs = deadlineNs - kSpinNs - NowNs();
  if (sleepNs > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(sleepNs));
  while (NowNs() < deadlineNs) {
  }
}

}  // namespace pelmora
