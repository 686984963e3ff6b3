#pragma once
// The source of "now". Real by default; tests install a FakeClock so that time stamps and time
// texts are exact.
//
// Two clocks: Now() is the wall clock, for times that are shown or stored; SteadyNow() never
// jumps (an NTP step or a user setting the date moves only the wall clock), for intervals and
// orderings.

#include <atomic>
#include <chrono>

using TimePoint = std::chrono::system_clock::time_point;
using SteadyPoint = std::chrono::steady_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;
  virtual SteadyPoint SteadyNow() const = 0;

  // The clock in use; the system clock unless SetCurrent installed another.
  static const Clock& Current();
  // nullptr restores the system clock. The installed clock must outlive its use.
  static void SetCurrent(const Clock* clock);

 private:
  static std::atomic<const Clock*> current_;
};

class SystemClock final : public Clock {
 public:
  TimePoint Now() const override { return std::chrono::system_clock::now(); }
  SteadyPoint SteadyNow() const override { return std::chrono::steady_clock::now(); }
};

// Seconds since 1970 as a double, the form in which time stamps are compared.
double SecondsSince1970(TimePoint t);
