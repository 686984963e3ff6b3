// The display refresh of a fader unit down to the transport's write: a forced refresh of all 64
// channel displays (as a layer switch or the static-display switch does it), and one changed
// text line on one display (as feedback does it). Reports: frames per refresh.

#include "FakeClock.h"
#include "InlineTransport.h"
#include "Orvane.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <memory>

namespace {

// A model whose surface is attached and reports Pontrel mode, with its display sets built.
class RefreshRig {
 public:
  RefreshRig() : scopedClock_(clock_) {
    transport_.Install();
    device_ = std::make_unique<Orvane>();
    running_ = transport_.WaitUntilRunning();
    device_->SetIsAttached(true);
    const char status[] = {8, 0x2A, 0x21, 0x01, 0, 0, 0x10, 3};
    device_->ProcessIncomingReport(QByteArray(status, sizeof status));
    for (const auto& unit : device_->Extensions())
      unit->InitDisplays();
  }
  ~RefreshRig() { device_.reset(); }
  RefreshRig(const RefreshRig&) = delete;
  RefreshRig& operator=(const RefreshRig&) = delete;

  bool Ready() const { return running_ && device_->IsInPontrelMode(); }
  Orvane& Device() { return *device_; }
  std::uint64_t Writes() const { return transport_.Writes(); }
  // Past the throttle of every display.
  void NextWindow() { clock_.Advance(std::chrono::milliseconds(150)); }

 private:
  FakeClock clock_;
  ScopedClock scopedClock_;
  InlineTransport transport_;
  std::unique_ptr<Orvane> device_;
  bool running_ = false;
};

void Report(benchmark::State& state, const RefreshRig& rig, std::uint64_t before) {
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["frames_per_refresh"] = static_cast<double>(rig.Writes() - before) / iterations;
}

void BM_ForcedRefresh64Displays(benchmark::State& state) {
  RefreshRig rig;
  if (!rig.Ready()) return state.SkipWithError("surface not ready");
  const auto before = rig.Writes();
  for (auto _ : state) {
    for (const auto& unit : rig.Device().Extensions())
      unit->RefreshDisplays(true);
  }
  Report(state, rig, before);
}
BENCHMARK(BM_ForcedRefresh64Displays)->Unit(benchmark::kMicrosecond);

void BM_OneTextChange(benchmark::State& state) {
  RefreshRig rig;
  if (!rig.Ready()) return state.SkipWithError("surface not ready");
  const auto display = rig.Device().Extensions()[3]->Displays()[5];
  const QString texts[] = {QStringLiteral("Vocals"), QStringLiteral("Guitar")};
  const auto before = rig.Writes();
  std::size_t n = 0;
  for (auto _ : state) {
    rig.NextWindow();
    display->SetTextLineTop(texts[n++ % 2]);
  }
  Report(state, rig, before);
}
BENCHMARK(BM_OneTextChange);

}  // namespace
