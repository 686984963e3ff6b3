// The display refresh of a fader unit down to the transport's write: a forced refresh of all 64
// channel displays, and one changed text line on one display (as feedback does it).

#include "OrvaneRig.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ForcedRefresh64Displays(benchmark::State& state) {
  OrvaneRig rig;
  if (!rig.Ready()) return state.SkipWithError("surface not ready");
  rig.Device().ResetDevice();
  const auto before = rig.Writes();
  for (auto _ : state) {
    for (const auto& unit : rig.Device().Extensions())
      unit->RefreshDisplays(true);
  }
  rig.ReportFrames(state, before);
}
BENCHMARK(BM_ForcedRefresh64Displays)->Unit(benchmark::kMicrosecond);

void BM_OneTextChange(benchmark::State& state) {
  OrvaneRig rig;
  if (!rig.Ready()) return state.SkipWithError("surface not ready");
  rig.Device().ResetDevice();
  const auto display = rig.Device().Extensions()[3]->Displays()[5];
  const QString texts[] = {QStringLiteral("Vocals"), QStringLiteral("Guitar")};
  const auto before = rig.Writes();
  std::size_t n = 0;
  for (auto _ : state) {
    rig.NextWindow();
    display->SetTextLineTop(texts[n++ % 2]);
  }
  rig.ReportFrames(state, before);
}
BENCHMARK(BM_OneTextChange);

}  // namespace
