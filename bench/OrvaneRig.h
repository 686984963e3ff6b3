#pragma once
// An Orvane whose surface is attached and reports Pontrel mode, writing into a counting
// transport, on a fake clock that a benchmark moves past the display throttle when it needs to.

#include "FakeClock.h"
#include "InlineTransport.h"
#include "Orvane.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <memory>

class OrvaneRig {
 public:
  OrvaneRig() : scopedClock_(clock_) {
    transport_.Install();
    device_ = std::make_unique<Orvane>();
    running_ = transport_.WaitUntilRunning();
    device_->SetIsAttached(true);
    const char status[] = {8, 0x2A, 0x21, 0x01, 0, 0, 0x10, 3};
    device_->ProcessIncomingReport(QByteArray(status, sizeof status));
  }
  ~OrvaneRig() { device_.reset(); }
  OrvaneRig(const OrvaneRig&) = delete;
  OrvaneRig& operator=(const OrvaneRig&) = delete;

  bool Ready() const { return running_ && device_->IsInPontrelMode(); }
  Orvane& Device() { return *device_; }
  std::uint64_t Writes() const { return transport_.Writes(); }
  // Past the throttle of every display.
  void NextWindow() { clock_.Advance(std::chrono::milliseconds(150)); }

  // Reports the frames written per iteration since `before`.
  void ReportFrames(benchmark::State& state, std::uint64_t before) const {
    state.counters["frames_per_iteration"] =
        static_cast<double>(Writes() - before) / static_cast<double>(state.iterations());
  }

 private:
  FakeClock clock_;
  ScopedClock scopedClock_;
  InlineTransport transport_;
  std::unique_ptr<Orvane> device_;
  bool running_ = false;
};
