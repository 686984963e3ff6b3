#include "NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const QString kName = QStringLiteral("test.Name");
const QString kOther = QStringLiteral("test.Other");

TEST(NotificationCenter, DeliversInRegistrationOrderWithUserInfo) {
  NotificationCenter center;
  std::vector<int> calls;
  center.AddObserver(kName, [&](const Notification& n) {
    EXPECT_EQ(n.name, kName);
    calls.push_back(n.userInfo.value(QStringLiteral("State")).toInt());
  });
  center.AddObserver(kName, [&](const Notification&) { calls.push_back(-1); });
  center.AddObserver(kOther, [&](const Notification&) { calls.push_back(-2); });

  center.Post(kName, {{QStringLiteral("State"), 4}});
  EXPECT_EQ(calls, (std::vector<int>{4, -1}));
}

TEST(NotificationCenter, RemovalByTokenAndOwner) {
  NotificationCenter center;
  int a = 0, b = 0, c = 0;
  const int ownerB = 0;
  auto tokenA = center.AddObserver(kName, [&](const Notification&) { ++a; });
  center.AddObserver(
      kName, [&](const Notification&) { ++b; }, &ownerB);
  center.AddObserver(
      kOther, [&](const Notification&) { ++b; }, &ownerB);
  center.AddObserver(kName, [&](const Notification&) { ++c; });

  center.RemoveObserver(tokenA);
  center.RemoveObserversOf(&ownerB);
  center.Post(kName);
  center.Post(kOther);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(center.ObserverCount(kOther), 0u);
}

TEST(NotificationCenter, ObserverRemovedDuringPostIsNotCalledAgain) {
  NotificationCenter center;
  std::vector<QString> calls;
  NotificationCenter::Token second = 0;
  center.AddObserver(kName, [&](const Notification&) {
    calls.push_back(QStringLiteral("first"));
    center.RemoveObserver(second);  // removes a later observer of the same post
  });
  second = center.AddObserver(
      kName, [&](const Notification&) { calls.push_back(QStringLiteral("second")); });
  center.Post(kName);
  center.Post(kName);
  EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("first")}));
}

TEST(NotificationCenter, ObserverMayRemoveItselfAddOthersAndPostAgain) {
  NotificationCenter center;
  std::vector<QString> calls;
  NotificationCenter::Token self = 0;
  self = center.AddObserver(kName, [&](const Notification&) {
    calls.push_back(QStringLiteral("self"));
    center.RemoveObserver(self);
    center.AddObserver(kName, [&](const Notification&) { calls.push_back(QStringLiteral("new")); });
    center.Post(kOther);  // re-entrant post of another name
    center.Post(kName);   // and of the same name: the new observer is already registered
  });
  center.AddObserver(kOther,
                     [&](const Notification&) { calls.push_back(QStringLiteral("other")); });

  center.Post(kName);
  EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("self"), QStringLiteral("other"),
                                         QStringLiteral("new")}));
}

// One thread posts continuously while another adds and removes observers: no crash, no
// deadlock, and a permanent observer sees every post exactly once.
TEST(NotificationCenter, ConcurrentPostsAndRegistrations) {
  NotificationCenter center;
  std::atomic<int> permanent{0};
  std::atomic<int> transient{0};
  center.AddObserver(kName, [&](const Notification&) { permanent.fetch_add(1); });

  constexpr int kPosts = 20000;
  std::atomic<bool> posting{true};
  std::thread poster([&] {
    for (int i = 0; i < kPosts; ++i)
      center.Post(kName, {{QStringLiteral("i"), i}});
    posting = false;
  });
  int rounds = 0;
  while (posting.load() || rounds < 100) {
    auto token = center.AddObserver(kName, [&](const Notification&) { transient.fetch_add(1); });
    center.Post(kOther);
    center.RemoveObserver(token);
    ++rounds;
  }
  poster.join();
  EXPECT_EQ(permanent.load(), kPosts);
  EXPECT_EQ(center.ObserverCount(kName), 1u);
}

// Two threads post at once into an observer that counts per thread: delivery stays on the
// posting thread.
TEST(NotificationCenter, DeliversOnThePostingThread) {
  NotificationCenter center;
  std::atomic<int> wrongThread{0};
  center.AddObserver(kName, [&](const Notification& n) {
    auto expected = n.userInfo.value(QStringLiteral("thread")).value<qulonglong>();
    if (expected != std::hash<std::thread::id>{}(std::this_thread::get_id())) ++wrongThread;
  });
  auto run = [&] {
    const auto id =
        static_cast<qulonglong>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    for (int i = 0; i < 5000; ++i)
      center.Post(kName, {{QStringLiteral("thread"), id}});
  };
  std::thread a(run), b(run);
  a.join();
  b.join();
  EXPECT_EQ(wrongThread.load(), 0);
}

}  // namespace
