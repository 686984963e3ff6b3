#include "LatestValueQueue.h"

#include <gtest/gtest.h>

#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Queue = LatestValueQueue<std::string>;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

std::vector<std::string> TakeAll(Queue& queue) {
  std::vector<std::string> taken;
  EXPECT_TRUE(queue.TakeAll(1h, [&](std::string v) { taken.push_back(std::move(v)); }));
  return taken;
}

// Each key once, in the order of its latest arrival; a value of another shape keeps its own
// place. Past the index's threshold the same holds.
TEST(LatestValueQueue, TheLastValueOfEachKeyAndShapeInTheOrderOfItsLatestArrival) {
  for (const int others : {0, 40}) {
    SCOPED_TRACE(others);
    Queue queue(1000, 1 << 20);
    std::vector<std::string> expected;
    for (int i = 0; i < others; ++i) {
      queue.Push(QString::number(i), 0, "o" + std::to_string(i), 1);
      expected.push_back("o" + std::to_string(i));
    }
    queue.Push(u"/a"_s, 0, "a1", 1);
    queue.Push(u"/b"_s, 0, "b1", 1);
    queue.Push(u"/a"_s, 1, "a-other-shape", 1);
    queue.Push(u"/a"_s, 0, "a2", 1);
    queue.Push(u"/c"_s, 0, "c1", 1);
    queue.Push(u"/b"_s, 0, "b2", 1);
    expected.insert(expected.end(), {"a-other-shape", "a2", "c1", "b2"});
    EXPECT_EQ(TakeAll(queue), expected);
    const auto figures = queue.Now();
    EXPECT_EQ(figures.keys, 0u);
    EXPECT_EQ(figures.pushed, 6u + static_cast<std::size_t>(others));
    EXPECT_EQ(figures.replaced, 2u);
    EXPECT_EQ(figures.largestKeys, 4u + static_cast<std::size_t>(others));
  }
}

// Past either bound the oldest keys go; the value just pushed never does, even alone above the
// byte bound.
TEST(LatestValueQueue, PastABoundTheOldestKeysGoNeverTheNewestValue) {
  Queue byKeys(3, 1 << 20);
  for (const char* name : {"/1", "/2", "/3", "/4", "/5"})
    byKeys.Push(QString::fromLatin1(name), 0, name, 10);
  EXPECT_EQ(TakeAll(byKeys), (std::vector<std::string>{"/3", "/4", "/5"}));
  EXPECT_EQ(byKeys.Now().dropped, 2u);

  Queue byBytes(100, 25);
  byBytes.Push(u"/1"_s, 0, "1", 10);
  byBytes.Push(u"/2"_s, 0, "2", 10);
  byBytes.Push(u"/1"_s, 0, "1 heavier", 14);  // 24 bytes: both stay, /2 now first
  EXPECT_EQ(byBytes.Now().bytes, 24u);
  byBytes.Push(u"/3"_s, 0, "3", 5);  // 29: /2 goes
  byBytes.Push(u"/4"_s, 0, "huge", 1000);
  EXPECT_EQ(TakeAll(byBytes), (std::vector<std::string>{"huge"}));
  EXPECT_EQ(byBytes.Now().dropped, 3u);
  EXPECT_EQ(byBytes.Now().bytes, 0u);
}

// The pusher that finds no taker schedules one; the taker's turn ends when nothing remains, and a
// turn cut short by its budget leaves the rest in place, still replaceable.
TEST(LatestValueQueue, OneTakerATurnAndWhatATurnLeavesStaysReplaceable) {
  Queue queue(10000, 1 << 20);
  EXPECT_TRUE(queue.Push(u"/a"_s, 0, "a1", 1));
  EXPECT_FALSE(queue.Push(u"/b"_s, 0, "b1", 1)) << "a taker is scheduled already";
  for (int i = 0; i < 1000; ++i)
    queue.Push(QString::number(i), 0, std::to_string(i), 1);
  std::vector<std::string> taken;
  EXPECT_FALSE(queue.TakeAll(0ns, [&](std::string v) { taken.push_back(std::move(v)); }))
      << "the budget is spent";
  ASSERT_FALSE(taken.empty());
  EXPECT_EQ(taken.front(), "a1");
  EXPECT_FALSE(queue.Push(u"999"_s, 0, "999 again", 1)) << "the taker's turn goes on";
  const std::vector<std::string> rest = TakeAll(queue);
  EXPECT_EQ(taken.size() + rest.size(), 1002u);
  EXPECT_EQ(rest.back(), "999 again");
  EXPECT_TRUE(queue.Push(u"/a"_s, 0, "a2", 1)) << "the turn is over";
}

// A handler that runs a nested event loop: what is pushed meanwhile schedules no second taker,
// which the nested loop would run at once, applying a key's newer value before the outer turn
// applies the older one it already took. The outer turn takes it after its own.
TEST(LatestValueQueue, AValuePushedWhileTheTakerHandsOverWaitsForThatTaker) {
  for (const int behind : {0, 100}) {
    SCOPED_TRACE(behind);
    Queue queue(10000, 1 << 20);
    // Values are "key=value".
    queue.Push(u"/a"_s, 0, "/a=1", 1);
    queue.Push(u"/b"_s, 0, "/b=1", 1);
    for (int i = 0; i < behind; ++i)
      queue.Push(QString::number(i), 0, std::to_string(i) + "=x", 1);
    std::map<std::string, std::string> shown;
    bool nested = false;
    std::function<bool()> take = [&] {
      return queue.TakeAll(1h, [&](const std::string& v) {
        const auto at = v.find('=');
        const std::string key = v.substr(0, at);
        shown[key] = v.substr(at + 1);
        if (key == "/a" && !std::exchange(nested, true)) {
          // Inside the nested loop a value arrives; the loop runs any taker it schedules.
          if (queue.Push(u"/b"_s, 0, "/b=2", 1)) take();
        }
      });
    };
    EXPECT_TRUE(take());
    EXPECT_EQ(shown["/b"], "2");
    EXPECT_EQ(shown.size(), static_cast<std::size_t>(2 + behind));
    EXPECT_TRUE(queue.Push(u"/a"_s, 0, "/a=3", 1)) << "the turn is over";
  }
}

// A pusher on another thread while the taker takes: nothing is lost, each key's last value
// arrives last.
TEST(LatestValueQueue, APusherOnAnotherThreadLosesNothing) {
  Queue queue(1000, 1 << 20);
  constexpr int kValues = 20000;
  std::thread pusher([&] {
    for (int i = 0; i < kValues; ++i)
      queue.Push(QString::number(i % 8), 0, std::to_string(i), 1);
  });
  std::vector<int> last(8, -1);
  const auto take = [&] {
    queue.TakeAll(1h, [&](const std::string& v) {
      const int i = std::stoi(v);
      EXPECT_GT(i, last[static_cast<std::size_t>(i % 8)]);
      last[static_cast<std::size_t>(i % 8)] = i;
    });
  };
  while (queue.Now().pushed < static_cast<std::size_t>(kValues))
    take();
  pusher.join();
  take();
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(last[static_cast<std::size_t>(k)], kValues - 8 + k);
}

}  // namespace
