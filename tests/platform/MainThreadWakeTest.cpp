#include "MainThreadWake.h"

#include "WaitFor.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Each wake runs the function once on the main thread; a thread's wakes within a batch run each
// object's function once, when the batch ends; a wake of an object gone runs nothing.
TEST(MainThreadWake, RunsOnTheMainThreadOnceAWakeOrOnceABatch) {
  int a = 0;
  int b = 0;
  bool onMain = true;
  QThread* mainThread = QThread::currentThread();
  MainThreadWake wakeA([&] {
    ++a;
    onMain = onMain && QThread::currentThread() == mainThread;
  });
  MainThreadWake wakeB([&] { ++b; });

  std::thread([&] {
    wakeA.Wake();
    wakeA.Wake();
  }).join();
  ASSERT_TRUE(WaitFor([&] { return a == 2; }));

  std::atomic<bool> woken{false};
  std::atomic<bool> endBatch{false};
  std::thread batching([&] {
    const MainThreadWake::Batch batch;
    for (int i = 0; i < 5; ++i)
      wakeA.Wake();
    wakeB.Wake();
    woken = true;
    while (!endBatch)
      std::this_thread::yield();
  });
  ASSERT_TRUE(WaitFor([&] { return woken.load(); }));
  DrainEvents();
  EXPECT_EQ(a, 2) << "nothing runs before the batch ends";
  endBatch = true;
  batching.join();
  DrainEvents();
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(onMain);

  int gone = 0;
  {
    auto wake = std::make_unique<MainThreadWake>([&] { ++gone; });
    wake->Wake();
  }
  DrainEvents();
  EXPECT_EQ(gone, 0);
}

}  // namespace
