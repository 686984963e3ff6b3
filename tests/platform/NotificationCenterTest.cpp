#include "NotificationCenter.h"

#include "WaitFor.h"

#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QString kName = QStringLiteral("test.Name");
const QString kOther = QStringLiteral("test.Other");

// A typed payload as a frequent poster hands it: on the stack, standing for {"i": value}.
class IntPayload final : public NotificationPayload {
 public:
  explicit IntPayload(int value) : value_(value) {}
  int Value() const { return value_; }
  QVariantMap UserInfo() const override { return {{QStringLiteral("i"), value_}}; }
  std::shared_ptr<const NotificationPayload> Clone() const override {
    return std::make_shared<IntPayload>(*this);
  }

 private:
  int value_;
};

class OtherPayload final : public NotificationPayload {
 public:
  QVariantMap UserInfo() const override { return {}; }
  std::shared_ptr<const NotificationPayload> Clone() const override {
    return std::make_shared<OtherPayload>(*this);
  }
};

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

// Removal on one thread while the observer runs on another returns only once that call has
// ended, so the owner can be deleted right after.
TEST(NotificationCenter, RemovalWaitsForACallRunningOnAnotherThread) {
  NotificationCenter center;
  std::atomic<bool> entered{false};
  std::atomic<bool> release{false};
  std::atomic<bool> finished{false};
  auto token = center.AddObserver(kName, [&](const Notification&) {
    entered.store(true);
    while (!release.load())
      std::this_thread::yield();
    finished.store(true);
  });
  std::thread poster([&] { center.Post(kName); });
  ASSERT_TRUE(WaitFor([&] { return entered.load(); }));

  auto removal = std::async(std::launch::async, [&] {
    center.RemoveObserver(token);
    return finished.load();
  });
  // Still inside the observer: a removal that did not wait would have returned by now.
  EXPECT_EQ(removal.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  release.store(true);
  EXPECT_TRUE(removal.get()) << "removal returned while the observer was still running";
  poster.join();
}

// The owner of an observer deletes itself right after removing it, while a poster thread keeps
// posting: under AddressSanitizer a call still running would touch freed memory.
TEST(NotificationCenter, OwnerDeletedRightAfterRemovalIsNeverUsedAgain) {
  NotificationCenter center;
  std::atomic<bool> posting{true};
  std::thread poster([&] {
    while (posting.load())
      center.Post(kName);
  });
  for (int round = 0; round < 300; ++round) {
    auto owner = std::make_unique<std::vector<int>>(64, round);
    auto token = center.AddObserver(kName, [o = owner.get()](const Notification&) {
      volatile int sum = 0;
      for (int v : *o)
        sum = sum + v;
    });
    std::this_thread::yield();
    center.RemoveObserver(token);
    owner.reset();
  }
  posting.store(false);
  poster.join();
}

TEST(NotificationCenter, AnObserverMayRemoveItselfFromAnotherThreadsPost) {
  NotificationCenter center;
  int calls = 0;
  NotificationCenter::Token self = 0;
  self = center.AddObserver(kName, [&](const Notification&) {
    ++calls;
    center.RemoveObserver(self);  // on its own thread: not waited for, no deadlock
  });
  std::thread poster([&] {
    center.Post(kName);
    center.Post(kName);
  });
  poster.join();
  EXPECT_EQ(calls, 1);
}

// Posted on another thread, delivered on the context's thread through its event loop.
TEST(NotificationCenter, ContextObserverRunsOnTheContextsThread) {
  NotificationCenter center;
  QObject context;
  std::vector<int> values;
  std::vector<bool> onMain;
  QThread* mainThread = QThread::currentThread();
  center.AddObserver(kName, &context, [&](const Notification& n) {
    values.push_back(n.userInfo.value(QStringLiteral("i")).toInt());
    onMain.push_back(QThread::currentThread() == mainThread);
  });
  std::thread poster([&] {
    for (int i = 0; i < 3; ++i)
      center.Post(kName, {{QStringLiteral("i"), i}});
  });
  poster.join();
  EXPECT_TRUE(values.empty()) << "queued, not run on the posting thread";
  ASSERT_TRUE(WaitFor([&] { return values.size() == 3; }));
  EXPECT_EQ(values, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));

  // Posted on the context's own thread: at once, as any observer.
  center.Post(kName, {{QStringLiteral("i"), 9}});
  EXPECT_EQ(values.back(), 9);
}

TEST(NotificationCenter, ContextObserverDropsQueuedCallsAndLeavesWithItsContext) {
  NotificationCenter center;
  auto context = std::make_unique<QObject>();
  std::atomic<int> calls{0};
  center.AddObserver(kName, context.get(), [&](const Notification&) { calls.fetch_add(1); });
  EXPECT_EQ(center.ObserverCount(kName), 1u);
  std::thread poster([&] { center.Post(kName); });
  poster.join();
  context.reset();  // a call is queued for it
  DrainEvents();
  EXPECT_EQ(calls.load(), 0);
  EXPECT_EQ(center.ObserverCount(kName), 0u);
  center.Post(kName);
  EXPECT_EQ(calls.load(), 0);
}

TEST(NotificationCenter, ATypedPayloadIsReadAsItsTypeOrAsUserInfo) {
  NotificationCenter center;
  std::vector<int> typed, mapped;
  int others = 0;
  center.AddObserver(kName, [&](const Notification& n) {
    if (const auto* p = n.Payload<IntPayload>()) typed.push_back(p->Value());
    if (n.Payload<OtherPayload>() != nullptr) ++others;
  });
  center.AddObserver(kName, [&](const Notification& n) {
    mapped.push_back(n.UserInfo().value(QStringLiteral("i"), -1).toInt());
  });
  const auto channel = center.ChannelOf(kName);
  center.Post(channel, IntPayload(7));
  center.Post(kName, {{QStringLiteral("i"), 8}});  // a map: no payload to read
  EXPECT_EQ(typed, (std::vector<int>{7}));
  EXPECT_EQ(mapped, (std::vector<int>{7, 8}));
  EXPECT_EQ(others, 0);
}

TEST(NotificationCenter, ObserversAreCalledOnlyForTheKindsTheyTake) {
  constexpr std::uint64_t kA = 1, kB = 2;
  struct Case {
    const char* what;
    std::uint64_t kind;
    std::vector<QString> called;
  };
  const Case cases[] = {
      {"untagged: everyone", Notification::kAllKinds, {"all", "a", "b", "ab"}},
      {"kind a", kA, {"all", "a", "ab"}},
      {"kind b", kB, {"all", "b", "ab"}},
      {"both kinds", kA | kB, {"all", "a", "b", "ab"}},
      {"a kind nobody named", 4, {"all"}},
  };
  NotificationCenter center;
  std::vector<QString> called;
  const auto observe = [&](const char* label, std::uint64_t kinds) {
    center.AddObserver(
        kName, [&called, label](const Notification&) { called.push_back(label); }, nullptr, kinds);
  };
  observe("all", Notification::kAllKinds);
  observe("a", kA);
  observe("b", kB);
  observe("ab", kA | kB);
  const auto channel = center.ChannelOf(kName);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    called.clear();
    center.Post(kName, {}, c.kind);
    EXPECT_EQ(called, c.called);
    called.clear();
    center.Post(channel, IntPayload(1), c.kind);
    EXPECT_EQ(called, c.called);
    EXPECT_EQ(center.Observes(channel, c.kind), !c.called.empty());
  }
}

// A channel found before any observer came, and kept while they come and go.
TEST(NotificationCenter, AChannelReachesTheObserversOfItsNameAsTheyComeAndGo) {
  NotificationCenter center;
  const auto channel = center.ChannelOf(kName);
  EXPECT_FALSE(center.Observes(channel, Notification::kAllKinds));
  center.Post(channel, IntPayload(1));  // nobody yet
  int calls = 0, other = 0;
  const auto token = center.AddObserver(kName, [&](const Notification&) { ++calls; });
  center.AddObserver(kOther, [&](const Notification&) { ++other; });
  center.Post(channel, IntPayload(2));
  EXPECT_TRUE(center.Observes(channel, 1));
  center.RemoveObserver(token);
  center.Post(channel, IntPayload(3));
  EXPECT_FALSE(center.Observes(channel, Notification::kAllKinds));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(center.ObserverCount(kName), 0u);
}

// The payload lives on the posting thread's stack; the call queued for the context's thread
// runs after that stack is gone and must read a copy it owns.
TEST(NotificationCenter, AQueuedContextCallOwnsItsPayload) {
  NotificationCenter center;
  QObject context;
  std::vector<int> values;
  center.AddObserver(kName, &context, [&](const Notification& n) {
    const auto* p = n.Payload<IntPayload>();
    values.push_back(p != nullptr ? p->Value() : -1);
  });
  const auto channel = center.ChannelOf(kName);
  std::thread poster([&] {
    for (int i = 0; i < 3; ++i) {
      const IntPayload payload(i);
      center.Post(channel, payload);
    }
  });
  poster.join();
  ASSERT_TRUE(WaitFor([&] { return values.size() == 3; }));
  EXPECT_EQ(values, (std::vector<int>{0, 1, 2}));
}

}  // namespace
