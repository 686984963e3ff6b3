#include "MonitorList.h"

#include "FakeClock.h"

#include <gtest/gtest.h>

#include <QSet>

#include <atomic>
#include <thread>

namespace {

using std::chrono::seconds;
using namespace Qt::StringLiterals;

class MonitorListTest : public ::testing::Test {
 protected:
  TimePoint At(int s) const { return TimePoint{seconds{1'700'000'000 + s}}; }
  MonitorList list;
};

TEST_F(MonitorListTest, OneEntryPerAddressInOrderOfFirstArrival) {
  list.Record(u"/a"_s, QStringLiteral("1"), At(1));
  list.Record(u"/b"_s, std::nullopt, At(2));
  list.Record(u"/a"_s, std::nullopt, At(3));
  const auto entries = list.Snapshot();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Address(), u"/a"_s);
  EXPECT_EQ(entries[0].ValueString(), u"1"_s) << "a message without a value keeps the text";
  EXPECT_EQ(entries[0].LastActivity(), At(3));
  EXPECT_EQ(entries[1].Address(), u"/b"_s);
  EXPECT_EQ(entries[1].ValueString(), u"-"_s) << "a new entry without a value";
  EXPECT_EQ(entries[1].LastActivity(), At(2));
}

TEST_F(MonitorListTest, AnMqttTopicSharesTheEntryOfTheSameOscAddress) {
  list.Record(u"/a"_s, QStringLiteral("0.25"), At(1));
  list.Record(u"/a"_s, QStringLiteral("on"), At(2));
  const auto entries = list.Snapshot();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].ValueString(), u"on"_s);
}

TEST_F(MonitorListTest, CanonicallyEquivalentAddressesAreOneEntry) {
  const QString composed = QStringLiteral("/caf\u00E9");
  const QString decomposed = QStringLiteral("/cafe\u0301");
  list.Record(decomposed, QStringLiteral("1"), At(1));
  list.Record(composed, QStringLiteral("2"), At(2));
  const auto entries = list.Snapshot();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Address(), decomposed) << "the entry keeps the text it was made with";
  EXPECT_EQ(entries[0].ValueString(), u"2"_s);
  EXPECT_EQ(FindMonitorElements(entries, composed).size(), 1u);
  EXPECT_TRUE(FindMonitorElements(entries, u"/cafe"_s).empty());
}

TEST_F(MonitorListTest, AfterClearingTheNextMessageStartsAtTheFirstPosition) {
  list.Record(u"/a"_s, QStringLiteral("1"), At(1));
  list.Record(u"/b"_s, QStringLiteral("2"), At(2));
  list.Clear();
  EXPECT_TRUE(list.Snapshot().empty());
  list.Record(u"/b"_s, std::nullopt, At(3));
  const auto entries = list.Snapshot();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Address(), u"/b"_s);
  EXPECT_EQ(entries[0].ValueString(), u"-"_s) << "the old value went with the clear";
}

// A receiving thread records while the main thread reads and empties the list: every snapshot
// holds whole entries, each address at most once, and two threads racing on one new address
// make one entry.
TEST_F(MonitorListTest, ConcurrentRecordingReadingAndClearing) {
  constexpr int kAddresses = 50;
  std::atomic<bool> stop{false};
  const auto writer = [&](int offset) {
    for (int round = 0; !stop.load(); ++round) {
      const int n = (round + offset) % kAddresses;
      list.Record(QStringLiteral("/w/%1").arg(n), QStringLiteral("v%1").arg(n));
    }
  };
  std::thread first(writer, 0);
  std::thread second(writer, 7);
  int checked = 0;
  for (int i = 0; i < 2000 || checked < 10000; ++i) {
    const auto entries = list.Snapshot();
    QSet<QString> seen;
    for (const auto& e : entries) {
      ASSERT_FALSE(seen.contains(e.Address())) << "duplicate entry " << e.Address().toStdString();
      seen.insert(e.Address());
      ASSERT_EQ(u'v' + e.Address().mid(3), e.ValueString()) << "half-made entry";
    }
    checked += static_cast<int>(entries.size());
    if (i % 100 == 99) list.Clear();
  }
  stop = true;
  first.join();
  second.join();
  EXPECT_LE(list.Count(), static_cast<std::size_t>(kAddresses));
}

}  // namespace
