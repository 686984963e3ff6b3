// Endurance: many attach and detach cycles against the simulator with the real HID thread and
// the real timers at short intervals. After each cycle the link is back and the removal cleared
// the preset; at the end open files, threads and heap have not grown.

#include "DeviceEvents.h"
#include "FirmwareModel.h"
#include "SimTalvexFixture.h"

#include <QDir>

#include <chrono>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocator counts the bytes in use; malloc's own figures do not see it. Its
// header ships with clang only.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

using namespace std::chrono_literals;

std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

qsizetype Entries(const char* folder) {
  return QDir(QString::fromLatin1(folder))
      .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
      .size();
}

int Cycles() {
  const char* text = std::getenv("PONTREL_SOAK_CYCLES");
  return text != nullptr ? std::atoi(text) : 1000;
}

class HotPlugSoakTest : public SimTalvexFixture {};

TEST_F(HotPlugSoakTest, AttachAndDetachCycles) {
  auto firmware = std::make_shared<FirmwareModel>();
  firmware->SetStatus({.defaultPreset = 5, .activePreset = 5, .layer = 1, .mode = 3});
  sim->SetResponder(firmware);
  sim->SetRecordFrames(false);
  device->SetTimingForTesting({5ms, 5ms, 4ms});
  device->ActivateDevice();
  auto linkUp = [&] {
    return device->connectionState() == ConnectionState::connected &&
           device->CurrentPreset() != nullptr;
  };
  ASSERT_TRUE(WaitFor(linkUp, 10s));

  const int cycles = Cycles();
  const int warmUp = std::min(50, cycles / 2);
  qsizetype files = 0, threads = 0;
  std::size_t heap = 0;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    if (cycle == warmUp) {
      DrainEvents();
      files = Entries("/proc/self/fd");
      threads = Entries("/proc/self/task");
      heap = HeapInUse();
    }
    sim->Detach();
    ASSERT_TRUE(WaitFor(
        [&] {
          return !device->IsAttached() &&
                 device->connectionState() == ConnectionState::connectionLost &&
                 device->CurrentPreset() == nullptr;
        },
        10s))
        << "cycle " << cycle << ": the removal did not clear the preset";
    sim->Attach();
    ASSERT_TRUE(WaitFor(linkUp, 10s)) << "cycle " << cycle << ": the link did not come back";
  }
  DrainEvents();
  EXPECT_EQ(Entries("/proc/self/fd"), files);
  EXPECT_EQ(Entries("/proc/self/task"), threads);
  const auto grown = static_cast<long long>(HeapInUse()) - static_cast<long long>(heap);
  RecordProperty("HeapGrowthBytes", std::to_string(grown));
  std::printf("soak: %d cycles, heap grew by %lld bytes after the warm-up\n", cycles, grown);
  EXPECT_LT(grown, 64 * 1024);
}

}  // namespace
