#pragma once
// A clock that moves only when told to, for tests, benchmarks and fuzz targets. Advance() moves
// both clocks; Set() moves only the wall clock, as an NTP step does.

#include "Clock.h"

#include <atomic>

class FakeClock final : public Clock {
 public:
  explicit FakeClock(TimePoint start = TimePoint{std::chrono::seconds{1'700'000'000}})
      : now_(start.time_since_epoch().count()) {}

  TimePoint Now() const override {
    return TimePoint{TimePoint::duration{now_.load(std::memory_order_acquire)}};
  }
  SteadyPoint SteadyNow() const override {
    return SteadyPoint{SteadyPoint::duration{steady_.load(std::memory_order_acquire)}};
  }
  void Set(TimePoint t) { now_.store(t.time_since_epoch().count(), std::memory_order_release); }
  void Advance(std::chrono::nanoseconds d) {
    now_.fetch_add(std::chrono::duration_cast<TimePoint::duration>(d).count(),
                   std::memory_order_acq_rel);
    steady_.fetch_add(std::chrono::duration_cast<SteadyPoint::duration>(d).count(),
                      std::memory_order_acq_rel);
  }

 private:
  std::atomic<TimePoint::duration::rep> now_;
  // Starts a day in, so that "long ago" stays representable.
  std::atomic<SteadyPoint::duration::rep> steady_{
      std::chrono::duration_cast<SteadyPoint::duration>(std::chrono::hours(24)).count()};
};

// Installs a clock for the lifetime of a scope and restores the previous one.
class ScopedClock {
 public:
  explicit ScopedClock(const Clock& clock) : previous_(&Clock::Current()) {
    Clock::SetCurrent(&clock);
  }
  ~ScopedClock() { Clock::SetCurrent(previous_); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  const Clock* previous_;
};
