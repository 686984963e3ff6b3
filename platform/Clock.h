#pragma once
// The source of "now" for time stamps and diagnostics. Real by default; tests install a
// FakeClock so that time stamps and time texts are exact.

#include <atomic>
#include <chrono>

using TimePoint = std::chrono::system_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;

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
};

// Seconds since 1970 as a double, the form in which time stamps are compared.
double SecondsSince1970(TimePoint t);
