#include "platform/GameWindow.h"

namespace pelmora {

void Timer::SetInterval(int ms) {
  intervalMs_ = ms > 0 ? ms : 0;
  dueMs_ = clock_.NowMs() + static_cast<std::uint64_t>(intervalMs_);
}

bool Timer::TakeTick() {
  if (intervalMs_ <= 0) return false;
  const std::uint64_t now = clock_.NowMs();
  if (now < dueMs_) return false;
  const auto interval = static_cast<std::uint64_t>(intervalMs_);
  dueMs_ += interval;
  if (dueMs_ <= now) dueMs_ = now + interval;  // fell behind: this one tick stands for all missed
  return true;
}

}  // namespace pelmora
