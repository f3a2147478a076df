// Waiting in the browser: never. The page has one thread, so a wait would freeze it (a sleep
// there spins); the browser's animation frames pace the loop to the display instead.
#include "platform/Clock.h"

namespace pelmora {

void SteadyClock::WaitUntilNs(std::int64_t /*deadlineNs*/) {}
void SteadyClock::WaitUntilNsOr(std::int64_t /*deadlineNs*/, bool (* /*came*/)(std::int64_t leftNs)) {}

}  // namespace pelmora
