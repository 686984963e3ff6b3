// The key table over one fader unit's list: rebuilding the list, as a content change or a preset
// change does, and one keystroke in the search field. The table gives a view to the visible
// rows only; a frame is 16 ms.

#include "ApplicationLook.h"
#include "KeyTableView.h"
#include "OrvaneRig.h"
#include "PresetElementPontrel.h"
#include "Presets.h"
#include "Shared.h"
#include "ViewControllerOrvane.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>

#include <benchmark/benchmark.h>

namespace {

struct Page {
  Page() {
    // The application's style draws the rows, as it does for users.
    ApplicationLook::Apply();
    Shared::CurrentDevice = &rig.Device();
    window.setCentralWidget(page = new ViewControllerOrvane(&window));
    window.resize(1000, 700);
    window.show();
    // The device's start-up events first: they may change the current preset.
    QApplication::processEvents();
    Presets::SetCurrentPreset(std::make_shared<PresetElementPontrel>());
    page->BtnTableContentClick(1);
    QApplication::processEvents();
  }
  ~Page() {
    window.close();
    Presets::SetCurrentPreset(nullptr);
    Shared::CurrentDevice = nullptr;
  }
  int Rows() { return page->numberOfRowsInTableView(*page->Table()); }
  int RowsInSight() {
    int n = 0;
    for (int r = 0; r < Rows(); ++r)
      n += page->Table()->ViewAtRow(r) != nullptr ? 1 : 0;
    return n;
  }

  OrvaneRig rig;
  QMainWindow window;
  ViewControllerOrvane* page = nullptr;
};

void BM_KeyTableRebuildUnitList(benchmark::State& state) {
  Page p;
  for (auto _ : state) {
    if (!Presets::CurrentPreset()) {
      state.SkipWithError("the current preset went away");
      break;
    }
    p.page->BtnTableContentClick(1);
    // Layout and painting of the rows in sight belong to the frame.
    QApplication::processEvents();
  }
  state.counters["rows"] = p.Rows();
  state.counters["views"] = p.page->Table()->ViewCount();
  state.counters["in_sight"] = p.RowsInSight();
}
BENCHMARK(BM_KeyTableRebuildUnitList)->Unit(benchmark::kMillisecond);

void BM_KeyTableSearchKeystroke(benchmark::State& state) {
  Page p;
  auto* search = p.page->findChild<QLineEdit*>(QStringLiteral("TxBSearch"));
  search->setText(QStringLiteral("fa"));
  bool longer = false;
  for (auto _ : state) {
    // One character more or less: each keystroke filters the list anew.
    search->setText(longer ? QStringLiteral("fa") : QStringLiteral("fad"));
    longer = !longer;
    QApplication::processEvents();
  }
  state.counters["rows"] = p.Rows();
  state.counters["in_sight"] = p.RowsInSight();
}
BENCHMARK(BM_KeyTableSearchKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
