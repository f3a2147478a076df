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

// What `came` waits for ends the wait; each of its waits is bounded by the time left.
void SteadyClock::WaitUntilNsOr(std::int64_t deadlineNs, bool (*came)(std::int64_t leftNs)) {
  for (std::int64_t left = deadlineNs - NowNs(); left > 0; left = deadlineNs - NowNs()) {
    if (came(left)) return;
  }
}

}  // namespace pelmora
