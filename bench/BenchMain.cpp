// The main() of the Google Benchmark programs: the Qt application object that PostToMain and
// the device's timers need (with widgets where PONTREL_BENCH_WIDGETS is defined), the host
// switch as the application sets it, then the benchmarks.

#include "DeviceMetaTypes.h"
#include "IsPontrelHost.h"

#ifdef PONTREL_BENCH_WIDGETS
#include <QApplication>
#include <QStandardPaths>
using BenchApplication = QApplication;
#else
#include <QCoreApplication>
using BenchApplication = QCoreApplication;
#endif

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  // Qt keeps a reference to argc; benchmark::Initialize rewrites the real one, so Qt gets its
  // own copy.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
#ifdef PONTREL_BENCH_WIDGETS
  // Widgets without a display, and settings kept out of the user's home.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
#endif
  BenchApplication app(qtArgc, qtArgv);
  SetIsPontrelHost(true);
  RegisterDeviceMetaTypes();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
