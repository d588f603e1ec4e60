/*
 * Polls through the injected hooks. The limit is checked before each sleep, so a zero limit fails
 * after one poll.
 */
#include "update/WaitHooks.h"

namespace swt {

bool Wait_Until(const std::function<bool()>& done, std::chrono::milliseconds limit, const WaitHooks& hooks) {
  const auto start = hooks.now();
  while (!done()) {
    if (hooks.now() - start >= limit) return false;
    hooks.sleep(kPollStep);
    hooks.processEvents();
  }
  return true;
}

}  // namespace swt
