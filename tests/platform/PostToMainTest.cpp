#include "PostToMain.h"

#include "NestedLoop.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(PostToMain, RunsLaterOnTheMainThreadInSubmissionOrder) {
  std::vector<int> order;
  QThread* mainThread = QThread::currentThread();
  bool allOnMain = true;
  for (int i = 0; i < 3; ++i) {
    PostToMain([&, i] {
      allOnMain = allOnMain && QThread::currentThread() == mainThread;
      order.push_back(i);
    });
  }
  EXPECT_TRUE(order.empty()) << "must not run inside the call";

  std::thread worker([&] {
    for (int i = 3; i < 1003; ++i) {
      PostToMain([&, i] {
        allOnMain = allOnMain && QThread::currentThread() == mainThread;
        order.push_back(i);
      });
    }
  });
  worker.join();
  ASSERT_TRUE(WaitFor([&] { return order.size() == 1003; }));
  for (int i = 0; i < 1003; ++i)
    ASSERT_EQ(order[static_cast<size_t>(i)], i);
  EXPECT_TRUE(allOnMain);
}

// A posted function that runs a nested event loop (a modal dialog does) still sees what is
// posted meanwhile, from any thread.
TEST(PostToMain, PostsRunInsideANestedLoopOfAPostedFunction) {
  bool innerRan = false;
  bool workerRan = false;
  bool outerSaw = false;
  bool outerDone = false;
  PostToMain([&] {
    PostToMain([&] { innerRan = true; });
    std::thread([&] { PostToMain([&] { workerRan = true; }); }).join();
    outerSaw = WaitFor([&] { return innerRan && workerRan; });
    outerDone = true;
  });
  ASSERT_TRUE(WaitFor([&] { return outerDone; }, std::chrono::seconds(10)));
  EXPECT_TRUE(outerSaw);
}

// The same when nothing else is posted: the rest of the nested function's own batch runs inside
// its loop, as a modal dialog's caller expects of the work queued behind it.
TEST(PostToMain, TheRestOfABatchRunsInsideANestedLoopOfOneOfIt) {
  NestedLoop nested;
  bool quitInside = false;
  bool firstDone = false;
  PostToMain([&] {
    quitInside = nested.Run();
    firstDone = true;
  });
  PostToMain([&] { nested.Quit(); });
  ASSERT_TRUE(WaitFor([&] { return firstDone; }, std::chrono::seconds(20)));
  EXPECT_TRUE(quitInside) << "the second ran only after the first's loop timed out";
}

// A function posted while the queue drains waits for the next turn of the event loop: an event
// queued before it runs first, also when more of the batch ran after it was posted.
TEST(PostToMain, WhatIsPostedDuringADrainWaitsForTheNextTurn) {
  std::vector<char> order;
  PostToMain([&] {
    order.push_back('a');
    QMetaObject::invokeMethod(
        qApp, [&] { order.push_back('q'); }, Qt::QueuedConnection);
    PostToMain([&] { order.push_back('b'); });
  });
  PostToMain([&] { order.push_back('c'); });
  ASSERT_TRUE(WaitFor([&] { return order.size() == 4; }));
  // Whether c runs before q depends on the turn's time budget; b comes after both.
  const auto at = [&](char c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
  EXPECT_EQ(order.front(), 'a');
  EXPECT_LT(at('q'), at('b')) << std::string(order.begin(), order.end());
  EXPECT_LT(at('c'), at('b')) << std::string(order.begin(), order.end());
}

// Neither a function that keeps posting itself nor a long queue keeps a timer from firing.
TEST(PostToMain, AFloodOfPostsLetsTimersFire) {
  constexpr int kRuns = 100'000;
  int runs = 0;
  std::function<void()> again = [&] {
    if (++runs < kRuns) PostToMain(again);
  };
  PostToMain(again);
  int runsWhenFired = -1;
  QTimer timer;
  timer.setSingleShot(true);
  timer.callOnTimeout([&] { runsWhenFired = runs; });
  timer.start(1);
  ASSERT_TRUE(WaitFor([&] { return runs == kRuns; }, std::chrono::seconds(60)));
  ASSERT_TRUE(WaitFor([&] { return runsWhenFired >= 0; }));
  EXPECT_LT(runsWhenFired, kRuns) << "the timer waited for the whole flood";

  // A million functions queued at once: far more than one turn's budget of work.
  constexpr int kQueued = 1'000'000;
  int ran = 0;
  for (int i = 0; i < kQueued; ++i)
    PostToMain([&] { ++ran; });
  int ranWhenFired = -1;
  QTimer::singleShot(0, [&] { ranWhenFired = ran; });
  ASSERT_TRUE(WaitFor([&] { return ran == kQueued; }, std::chrono::seconds(60)));
  EXPECT_GE(ranWhenFired, 0);
  EXPECT_LT(ranWhenFired, kQueued) << "one turn ran the whole queue";
}

// A drain cut short by the turn's budget leaves the rest to the next turn alone: the timers get
// their turn after each drain instead of after a growing run of them. Each function here lasts
// longer than a turn's budget, so each drain runs one; the queued ones outnumber the turns the
// test watches, and a zero-interval timer notes how many ran since its last tick. (Qt's glib
// dispatcher lets a timer that fired fire again only after the next delivery of posted events,
// so two drains may stand between two ticks.)
TEST(PostToMain, EachTurnOfTheEventLoopRunsOneDrain) {
  constexpr int kQueued = 40;
  int ran = 0;
  for (int i = 0; i < kQueued; ++i) {
    PostToMain([&] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
      while (std::chrono::steady_clock::now() < until) {
      }
      ++ran;
    });
  }
  std::vector<int> ranAtTicks;
  QTimer ticker;
  ticker.setInterval(0);
  ticker.callOnTimeout([&] { ranAtTicks.push_back(ran); });
  ticker.start();
  ASSERT_TRUE(WaitFor([&] { return ran == kQueued; }, std::chrono::seconds(60)));
  ticker.stop();
  int most = 0;
  for (std::size_t i = 1; i < ranAtTicks.size(); ++i)
    most = std::max(most, ranAtTicks[i] - ranAtTicks[i - 1]);
  EXPECT_LE(most, 2) << "ticks: " << ranAtTicks.size();
}

}  // namespace
