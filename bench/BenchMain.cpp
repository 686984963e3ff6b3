// The main() of the Google Benchmark programs: the Qt application object that PostToMain and
// the device's timers need, the host switch as the application sets it, then the benchmarks.

#include "DeviceMetaTypes.h"
#include "IsPontrelHost.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  // Qt keeps a reference to argc; benchmark::Initialize rewrites the real one, so Qt gets its
  // own copy.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QCoreApplication app(qtArgc, qtArgv);
  SetIsPontrelHost(true);
  RegisterDeviceMetaTypes();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
