#pragma once
// A clock for the waiting loops that only moves when they sleep, so tests of time limits run at
// once and count how often the loops slept and let the user interface work.

#include <chrono>

#include "update/WaitHooks.h"

namespace swt::testing {

struct FakeClock {
  WaitHooks::Clock::time_point now{};
  int sleeps = 0;
  int events = 0;

  WaitHooks Hooks() {
    WaitHooks h;
    h.now = [this] { return now; };
    h.sleep = [this](std::chrono::milliseconds d) {
      now += d;
      ++sleeps;
    };
    h.processEvents = [this] { ++events; };
    return h;
  }
  long Elapsed() const {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
  }
};

}  // namespace swt::testing
