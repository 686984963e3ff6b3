// Talvex::SendMidi to the transport's write: the MIDI event and its message, the send queue,
// the choice of the next message, the HID connection and the "message sent" post. The
// transport only counts, so the write system call is not part of the figure.

#include "InlineTransport.h"
#include "MidiMessageType.h"
#include "Orvane.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

// A Talvex that believes its surface is plugged in, writing into a counting transport.
class SendRig {
 public:
  SendRig() {
    transport_.Install();
    device_ = std::make_unique<Orvane>();
    running_ = transport_.WaitUntilRunning();
    // Attached without the transport's attach call, which only adds a console line here.
    device_->SetIsAttached(true);
    device_->SetMidiAppOutputDisabled(false);
  }
  ~SendRig() { device_.reset(); }
  SendRig(const SendRig&) = delete;
  SendRig& operator=(const SendRig&) = delete;

  bool Running() const { return running_; }
  Orvane& Device() { return *device_; }
  std::uint64_t Writes() const { return transport_.Writes(); }

 private:
  InlineTransport transport_;
  std::unique_ptr<Orvane> device_;
  bool running_ = false;
};

void CheckWritten(benchmark::State& state, const SendRig& rig, std::uint64_t expected) {
  if (rig.Writes() != expected) state.SkipWithError("not every report reached the transport");
  state.SetItemsProcessed(static_cast<std::int64_t>(expected));
}

void BM_SendMidiToWrite(benchmark::State& state) {
  SendRig rig;
  if (!rig.Running()) return state.SkipWithError("HID thread did not start");
  int value = 0;
  for (auto _ : state) {
    rig.Device().SendMidi(MidiMessageType::controller, value, 0, 0, 0);
    value = (value + 1) & 0x7F;
  }
  CheckWritten(state, rig, static_cast<std::uint64_t>(state.iterations()));
}
BENCHMARK(BM_SendMidiToWrite);

// A burst as a fader move or a preset change produces it; items/s is the sustained rate.
void BM_SendMidiBurst(benchmark::State& state) {
  const auto burst = static_cast<int>(state.range(0));
  SendRig rig;
  if (!rig.Running()) return state.SkipWithError("HID thread did not start");
  for (auto _ : state) {
    for (int i = 0; i < burst; ++i) {
      rig.Device().SendMidi(MidiMessageType::controller, i & 0x7F, (i >> 7) & 0x7F, i & 0x0F, 0);
    }
  }
  CheckWritten(state, rig, static_cast<std::uint64_t>(state.iterations()) * burst);
}
BENCHMARK(BM_SendMidiBurst)->Arg(10000)->Unit(benchmark::kMillisecond);

// A backlog queued while the surface was away, written in one drain when it is back: each
// write chooses the newest message of the queue, so this shows how the choice scales.
void BM_SendBacklogDrain(benchmark::State& state) {
  const auto backlog = static_cast<int>(state.range(0));
  SendRig rig;
  if (!rig.Running()) return state.SkipWithError("HID thread did not start");
  for (auto _ : state) {
    state.PauseTiming();
    rig.Device().SetIsAttached(false);
    for (int i = 0; i < backlog; ++i) {
      rig.Device().SendMidi(MidiMessageType::controller, i & 0x7F, 0, 0, 0);
    }
    rig.Device().SetIsAttached(true);
    state.ResumeTiming();
    rig.Device().ProcessSendBuffer();
  }
  CheckWritten(state, rig, static_cast<std::uint64_t>(state.iterations()) * backlog);
}
BENCHMARK(BM_SendBacklogDrain)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
