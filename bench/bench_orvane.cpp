// The Orvane's two bursts: a reset with static displays on (the reset commands, fresh display
// models, and the forced refresh of the 64 static displays that follows it), and a layer switch
// (64 displays and 64 rings of the new layer).

#include "OrvaneRig.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ResetWithStaticDisplays(benchmark::State& state) {
  OrvaneRig rig;
  if (!rig.Ready()) return state.SkipWithError("surface not ready");
  rig.Device().SetDisplayIsStatic(true);
  const auto before = rig.Writes();
  for (auto _ : state) {
    rig.Device().ResetDevice();
    // What the delayed task does 100 ms later, here at once.
    rig.Device().SetDisplayStatic(true, true);
  }
  rig.ReportFrames(state, before);
}
BENCHMARK(BM_ResetWithStaticDisplays)->Unit(benchmark::kMicrosecond);

void BM_LayerSwitch(benchmark::State& state) {
  OrvaneRig rig;
  if (!rig.Ready()) return state.SkipWithError("surface not ready");
  rig.Device().ResetDevice();
  const EncoderAssignmentMode layers[] = {EncoderAssignmentMode::Pan, EncoderAssignmentMode::EQ};
  const auto before = rig.Writes();
  std::size_t n = 0;
  for (auto _ : state)
    rig.Device().SetEncoderAssignmentMode(layers[n++ % 2]);
  rig.ReportFrames(state, before);
}
BENCHMARK(BM_LayerSwitch)->Unit(benchmark::kMicrosecond);

}  // namespace
