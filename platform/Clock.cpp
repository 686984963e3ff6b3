/*
 * Swaps the process-wide clock through one atomic pointer, where null selects kSystemClock.
 */
#include "Clock.h"

namespace {
const SystemClock kSystemClock;
}

std::atomic<const Clock*> Clock::current_{nullptr};

const Clock& Clock::Current() {
  // Pairs with SetCurrent's release store, so a reading thread sees the clock fully built.
  const Clock* clock = current_.load(std::memory_order_acquire);
  return clock != nullptr ? *clock : kSystemClock;
}

void Clock::SetCurrent(const Clock* clock) { current_.store(clock, std::memory_order_release); }

double SecondsSince1970(TimePoint t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}
