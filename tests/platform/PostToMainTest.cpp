#include "PostToMain.h"

#include "WaitFor.h"

#include <gtest/gtest.h>

#include <QThread>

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

}  // namespace
