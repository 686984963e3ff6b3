// One input report from the transport's read to the observers of
// "mvk.EventKeyDeviceDataReceived", on the thread that read it: the HID connection's copy of
// the report, the device's notification with its user info, and the observers.

#include "Device.h"
#include "DeviceDataPayload.h"
#include "DeviceEvents.h"
#include "InlineTransport.h"
#include "NotificationCenter.h"
#include "Orvane.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

namespace {

// Queued main-thread work is run this often, outside the timing, so the queue stays short.
constexpr std::int64_t kDrainEvery = 1024;

std::array<std::uint8_t, 65> MakeReport(std::size_t size) {
  std::array<std::uint8_t, 65> report{};
  report[0] = 4;  // a MIDI report: [4, cable, status, data1, data2]
  report[1] = 0;
  report[2] = 0xB0;
  report[3] = 7;
  report[4] = 100;
  for (std::size_t i = 5; i < size; ++i)
    report[i] = static_cast<std::uint8_t>(i);
  return report;
}

// A counting observer, as the last one in line, that reads the payload the way observers do.
class DataObserver {
 public:
  DataObserver() {
    token_ = NotificationCenter::Default().AddObserver(
        DeviceEvents::EventKeyDeviceDataReceived, [this](const Notification& n) {
          bytes_ += static_cast<std::uint64_t>(
              DeviceDataPayload::ReportOf(n).value_or(QByteArray()).size());
          ++count_;
        });
  }
  ~DataObserver() { NotificationCenter::Default().RemoveObserver(token_); }
  DataObserver(const DataObserver&) = delete;
  DataObserver& operator=(const DataObserver&) = delete;

  std::uint64_t Count() const { return count_; }
  std::uint64_t Bytes() const { return bytes_; }

 private:
  NotificationCenter::Token token_ = 0;
  std::uint64_t count_ = 0;
  std::uint64_t bytes_ = 0;
};

void CheckDelivered(benchmark::State& state, const DataObserver& observer, std::size_t size) {
  const auto reports = static_cast<std::uint64_t>(state.iterations());
  if (observer.Count() != reports || observer.Bytes() != reports * size) {
    state.SkipWithError("the observer missed reports or saw them cut");
  }
  state.SetItemsProcessed(state.iterations());
}

// A bare Device: the HID connection, the device's post and one observer.
void BM_ReportToDataObserver(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  InlineTransport transport;
  transport.Install();
  auto device = std::make_unique<Device>();
  device->OpenUsb(Orvane::kVendorId, Orvane::kProductId);
  if (!transport.WaitUntilRunning()) return state.SkipWithError("HID thread did not start");
  DataObserver observer;
  const auto report = MakeReport(size);

  for (auto _ : state)
    transport.Deliver(report.data(), size);

  CheckDelivered(state, observer, size);
  device.reset();
}
BENCHMARK(BM_ReportToDataObserver)->Arg(5)->Arg(65);

// The same with a Talvex listening, as in the application: its observer also resets the
// watchdog count and hands the report to the main thread.
void BM_ReportToDataObserverWithTalvex(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  InlineTransport transport;
  transport.Install();
  auto device = std::make_unique<Orvane>();
  if (!transport.WaitUntilRunning()) return state.SkipWithError("HID thread did not start");
  DataObserver observer;
  const auto report = MakeReport(size);

  std::int64_t sinceDrain = 0;
  for (auto _ : state) {
    transport.Deliver(report.data(), size);
    if (++sinceDrain == kDrainEvery) {
      state.PauseTiming();
      QCoreApplication::sendPostedEvents();
      sinceDrain = 0;
      state.ResumeTiming();
    }
  }

  CheckDelivered(state, observer, size);
  device.reset();
  QCoreApplication::sendPostedEvents();
}
BENCHMARK(BM_ReportToDataObserverWithTalvex)->Arg(5)->Arg(65);

}  // namespace
