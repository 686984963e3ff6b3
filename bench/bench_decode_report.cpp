// Talvex::ProcessIncomingReport on the main thread: the decoding half of an input report's
// way, without the thread hand-offs that dominate its latency.

#include "DeviceEvents.h"
#include "MidiMessage.h"
#include "MidiMessagePayload.h"
#include "NotificationCenter.h"
#include "Orvane.h"

#include <QByteArray>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Queued main-thread work is run this often, outside the timing, so the queue stays short.
constexpr std::int64_t kDrainEvery = 1024;

QByteArray Bytes(std::initializer_list<int> bytes) {
  QByteArray out;
  for (int b : bytes)
    out.append(static_cast<char>(b));
  return out;
}

// A MIDI report with MIDI input on, down to an observer of the MIDI notification that reads
// the event.
void BM_DecodeMidiReport(benchmark::State& state) {
  Orvane device(false);
  device.SetMidiAppInputDisabled(false);
  std::int64_t seen = 0;
  const auto token = NotificationCenter::Default().AddObserver(
      DeviceEvents::EventKeyMidiMessageReceived, [&](const Notification& n) {
        if (MidiMessagePayload::MessageOf(n)) ++seen;
      });
  const QByteArray report = Bytes({4, 0, 0xB0, 7, 100});

  for (auto _ : state)
    device.ProcessIncomingReport(report);

  NotificationCenter::Default().RemoveObserver(token);
  if (seen != state.iterations()) state.SkipWithError("the observer missed events");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeMidiReport);

// The status frame the surface sends after every preset or layer change.
void BM_DecodeStatusFrame(benchmark::State& state) {
  Orvane device(false);
  const QByteArray report = Bytes({8, 0x2A, 0x21, 0x01, 0, 0, 0x10, 3});
  std::int64_t sinceDrain = 0;
  for (auto _ : state) {
    device.ProcessIncomingReport(report);
    if (++sinceDrain == kDrainEvery) {
      state.PauseTiming();
      QCoreApplication::sendPostedEvents();
      sinceDrain = 0;
      state.ResumeTiming();
    }
  }
  QCoreApplication::sendPostedEvents();
  if (!device.IsInPontrelMode()) state.SkipWithError("the status frame was not decoded");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeStatusFrame);

}  // namespace
