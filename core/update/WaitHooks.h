#pragma once
// The waits of an update (the ping, the download tool) and of the update check run on the user-interface thread and keep
// the windows painted between their polls. The clock, the sleep and the event pump are passed in,
// so the waiting rules can be tested without waiting.

#include <chrono>
#include <functional>
#include <thread>

namespace swt {

struct WaitHooks {
  using Clock = std::chrono::steady_clock;
  std::function<Clock::time_point()> now = [] { return Clock::now(); };
  std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds d) {
    std::this_thread::sleep_for(d);
  };
  // Lets the user interface handle what is pending (painting, timers); nothing by default.
  std::function<void()> processEvents = [] {};
};

// The step of every polling loop of an update.
constexpr std::chrono::milliseconds kPollStep{10};

// Polls `done` every 10 ms, letting the user interface work between polls, until it holds (true)
// or `limit` has passed since the first poll (false). `done` is asked first, so work that has
// already ended costs no sleep.
bool Wait_Until(const std::function<bool()>& done, std::chrono::milliseconds limit, const WaitHooks& hooks);

}  // namespace swt
