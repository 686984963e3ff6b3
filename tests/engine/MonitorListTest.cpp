#include "MonitorList.h"

#include "FakeClock.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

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

TEST_F(MonitorListTest, TheOldestEntryGoesWhenANewAddressComesToAFullList) {
  constexpr auto kMax = static_cast<int>(MonitorList::kMaxEntries);
  for (int i = 0; i < kMax; ++i)
    list.Record(u"/n/%1"_s.arg(i), std::nullopt, At(i));
  list.Record(u"/n/1"_s, QStringLiteral("kept"), At(kMax));
  EXPECT_EQ(list.Count(), MonitorList::kMaxEntries) << "a known address adds nothing";

  list.Record(u"/new"_s, QStringLiteral("1"), At(kMax + 1));
  auto entries = list.Snapshot();
  ASSERT_EQ(entries.size(), MonitorList::kMaxEntries);
  EXPECT_EQ(entries.front().Address(), u"/n/1"_s) << "/n/0 went; /n/1 keeps its place";
  EXPECT_EQ(entries.front().ValueString(), u"kept"_s);
  EXPECT_EQ(entries.back().Address(), u"/new"_s);

  // The address that went comes back as a new entry at the end, pushing the next oldest out;
  // the entries in between are still found in place.
  list.Record(u"/n/0"_s, std::nullopt, At(kMax + 2));
  list.Record(u"/n/2"_s, QStringLiteral("2"), At(kMax + 3));
  entries = list.Snapshot();
  ASSERT_EQ(entries.size(), MonitorList::kMaxEntries);
  EXPECT_EQ(entries[0].Address(), u"/n/2"_s);
  EXPECT_EQ(entries[0].ValueString(), u"2"_s);
  EXPECT_EQ(entries.back().Address(), u"/n/0"_s);
  EXPECT_EQ(entries.back().ValueString(), u"-"_s);
  EXPECT_EQ(FindMonitorElements(entries, u"/n/1"_s).size(), 0u);
}

// Long addresses and values: the count bound alone would let 10,000 of them hold gigabytes.
TEST_F(MonitorListTest, TheOldestEntriesGoWhenTheTextsPassTheByteBound) {
  const auto bytesOf = [](const std::vector<OSCElement>& entries) {
    std::size_t bytes = 0;
    for (const auto& e : entries)
      bytes += static_cast<std::size_t>(e.Address().size() + e.ValueString().size()) * 2;
    return bytes;
  };
  const QString longText(60'000, u'x');
  const auto address = [&](int i) { return u"/%1/"_s.arg(i, 4, 10, QChar(u'0')) + longText; };
  // About 120 KB each as stored: over 60 MB offered.
  constexpr int kSent = 500;
  for (int i = 0; i < kSent; ++i)
    list.Record(address(i), std::nullopt, At(i));
  auto entries = list.Snapshot();
  const std::size_t entrySize = bytesOf({entries.front()});
  EXPECT_EQ(list.Bytes(), bytesOf(entries));
  EXPECT_LE(list.Bytes(), MonitorList::kMaxBytes);
  EXPECT_GT(list.Bytes() + entrySize, MonitorList::kMaxBytes) << "no more went than had to";
  const int kept = static_cast<int>(entries.size());
  EXPECT_EQ(entries.front().Address(), address(kSent - kept)) << "the oldest went first";
  EXPECT_EQ(entries.back().Address(), address(kSent - 1));

  // A longer value in the middle of the list pushes the oldest out, not its own entry; a viewer
  // sees the top rows go and the changed row where it now stands.
  MonitorList::Cursor cursor;
  list.ChangesSince(cursor);
  const QString middle = address(kSent - kept / 2);
  list.Record(middle, longText + longText, At(kSent));
  entries = list.Snapshot();
  EXPECT_LE(list.Bytes(), MonitorList::kMaxBytes);
  EXPECT_EQ(list.Bytes(), bytesOf(entries));
  const auto changes = list.ChangesSince(cursor);
  EXPECT_GE(changes.removedFromTop, 2u) << "the value is twice an entry's size";
  EXPECT_EQ(entries.front().Address(),
            address(kSent - kept + static_cast<int>(changes.removedFromTop)));
  ASSERT_EQ(FindMonitorElements(entries, middle).size(), 1u);
  EXPECT_EQ(FindMonitorElements(entries, middle).front().ValueString().size(), 120'000);
  ASSERT_EQ(changes.changed.size(), 1u);
  EXPECT_EQ(entries[changes.changed[0].first].Address(), middle);

  // The entry a message is recorded in stays, also when it is the oldest.
  const QString oldest = entries.front().Address();
  list.Record(oldest, longText + longText, At(kSent + 1));
  EXPECT_GT(list.Bytes(), MonitorList::kMaxBytes) << "over by that entry's growth alone";
  EXPECT_EQ(list.Snapshot().front().Address(), oldest);
  list.Record(u"/short"_s, std::nullopt, At(kSent + 2));
  EXPECT_LE(list.Bytes(), MonitorList::kMaxBytes) << "the next record catches up";
  EXPECT_EQ(list.Snapshot().back().Address(), u"/short"_s);

  // An address that is not in composed form is held twice: as sent and as its lookup key.
  list.Clear();
  EXPECT_EQ(list.Bytes(), 0u);
  const QString decomposed = u"/cafe\u0301/"_s + longText;
  list.Record(decomposed, std::nullopt, At(kSent + 3));
  EXPECT_EQ(list.Bytes(),
            bytesOf(list.Snapshot()) + static_cast<std::size_t>(decomposed.size() - 1) * 2);
}

// A viewer follows the list through its changes alone: rows gone from the top, rows changed in
// place (by row after the removal), rows appended.
TEST_F(MonitorListTest, AViewerFollowsTheListThroughItsChanges) {
  MonitorList::Cursor cursor;
  const auto addresses = [](const std::vector<OSCElement>& rows) {
    QStringList out;
    for (const auto& r : rows)
      out << r.Address();
    return out;
  };
  list.Record(u"/a"_s, QStringLiteral("1"), At(1));
  list.Record(u"/b"_s, QStringLiteral("2"), At(2));
  auto changes = list.ChangesSince(cursor);
  EXPECT_EQ(changes.removedFromTop, 0u);
  EXPECT_TRUE(changes.changed.empty());
  EXPECT_EQ(addresses(changes.appended), QStringList({"/a", "/b"}));

  changes = list.ChangesSince(cursor);
  EXPECT_EQ(changes.removedFromTop + changes.changed.size() + changes.appended.size(), 0u)
      << "nothing happened since";

  list.Record(u"/b"_s, QStringLiteral("3"), At(3));
  list.Record(u"/c"_s, std::nullopt, At(4));
  list.Record(u"/b"_s, QStringLiteral("4"), At(5));
  changes = list.ChangesSince(cursor);
  ASSERT_EQ(changes.changed.size(), 1u) << "a row changed twice is one change";
  EXPECT_EQ(changes.changed[0].first, 1u);
  EXPECT_EQ(changes.changed[0].second.ValueString(), u"4"_s);
  EXPECT_EQ(changes.changed[0].second.LastActivity(), At(5));
  EXPECT_EQ(addresses(changes.appended), QStringList({"/c"}));

  list.Clear();
  list.Record(u"/c"_s, QStringLiteral("5"), At(6));
  changes = list.ChangesSince(cursor);
  EXPECT_EQ(changes.removedFromTop, 3u) << "emptying removes every row the viewer held";
  EXPECT_TRUE(changes.changed.empty());
  EXPECT_EQ(addresses(changes.appended), QStringList({"/c"}));

  // A full list pushing its oldest out: the viewer's top rows go, the rest move up.
  for (std::size_t i = 1; i < MonitorList::kMaxEntries; ++i)
    list.Record(u"/f/%1"_s.arg(i), std::nullopt, At(7));
  changes = list.ChangesSince(cursor);
  EXPECT_EQ(changes.appended.size(), MonitorList::kMaxEntries - 1);
  list.Record(u"/f/1"_s, QStringLiteral("6"), At(8));
  list.Record(u"/f/3"_s, QStringLiteral("3"), At(8));
  list.Record(u"/g/1"_s, std::nullopt, At(9));
  list.Record(u"/g/2"_s, std::nullopt, At(9));
  changes = list.ChangesSince(cursor);
  EXPECT_EQ(changes.removedFromTop, 2u) << "/c and /f/1 went";
  ASSERT_EQ(changes.changed.size(), 1u) << "/f/1 changed, then went";
  EXPECT_EQ(changes.changed[0].first, 1u) << "/f/3 is the second row once two went";
  EXPECT_EQ(changes.changed[0].second.ValueString(), u"3"_s);
  EXPECT_EQ(addresses(changes.appended), QStringList({"/g/1", "/g/2"}));

  // A viewer that missed more than a list's worth of new rows starts again from the list.
  MonitorList::Cursor late = cursor;
  for (std::size_t i = 0; i < MonitorList::kMaxEntries + 5; ++i)
    list.Record(u"/h/%1"_s.arg(i), std::nullopt, At(10));
  list.Record(u"/h/7"_s, QStringLiteral("7"), At(11));
  changes = list.ChangesSince(late);
  EXPECT_EQ(changes.removedFromTop, MonitorList::kMaxEntries);
  EXPECT_TRUE(changes.changed.empty());
  ASSERT_EQ(changes.appended.size(), MonitorList::kMaxEntries);
  EXPECT_EQ(changes.appended.front().Address(), u"/h/5"_s);
  EXPECT_EQ(changes.appended[2].ValueString(), u"7"_s);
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
