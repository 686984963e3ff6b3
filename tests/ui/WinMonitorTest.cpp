// The monitor window fed by real OSC datagrams and MQTT publications on loopback.

#include "ChildProcess.h"
#include "FakeClock.h"
#include "MQTT.h"
#include "MonitorList.h"
#include "MonitorTableModel.h"
#include "MosquittoBroker.h"
#include "NotificationCenter.h"
#include "OSC.h"
#include "OscBytes.h"
#include "Screenshot.h"
#include "StaticState.h"
#include "UdpPeer.h"
#include "WaitFor.h"
#include "WinMonitor.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <atomic>
#include <memory>
#include <utility>

namespace {

using namespace Qt::StringLiterals;

// Built in the machine's own time zone, so the expected clock texts hold wherever the tests run.
// The result is exact to the millisecond; tests that need finer steps add microseconds.
TimePoint LocalTime(int h, int m, int s, int ms) {
  const QDateTime t(QDate(2026, 3, 14), QTime(h, m, s, ms), Qt::LocalTime);
  return TimePoint{std::chrono::milliseconds{t.toMSecsSinceEpoch()}};
}

// The model's signals as text: "insert 0-1", "remove 0-2", "change 1-1 columns 1-2", "reset".
struct ModelSignals {
  // The connections use the context member as receiver, so they end with this object and no signal
  // reaches its log afterwards.
  explicit ModelSignals(QAbstractItemModel* model) {
    // Rows inserted and rows removed carry the same arguments, so one maker serves both and only
    // the leading word differs.
    const auto range = [this](const char* what) {
      return [this, what](const QModelIndex&, int first, int last) {
        log << u"%1 %2-%3"_s.arg(QLatin1String(what)).arg(first).arg(last);
      };
    };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &context, range("insert"));
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &context, range("remove"));
    QObject::connect(model, &QAbstractItemModel::modelReset, &context, [this] { log << "reset"; });
    QObject::connect(model, &QAbstractItemModel::dataChanged, &context,
                     [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                       log << u"change %1-%2 columns %3-%4"_s.arg(topLeft.row())
                                  .arg(bottomRight.row())
                                  .arg(topLeft.column())
                                  .arg(bottomRight.column());
                     });
  }
  // Hands over the log and empties it, so each check sees just the signals since the one before.
  QStringList Take() { return std::exchange(log, {}); }

  QObject context;
  QStringList log;
};

// A datagram travels from an outside process to the OSC listener, which records it in the shared
// monitor list and announces it; the window then reloads its table from that list in the main
// thread. Each step takes its own time, so tests wait for a value to show before they compare
// rows.
class WinMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list and other static state outlive a test, so they are reset before the window is built
    // as well as in TearDown.
    Reset();
    port = UdpPeer::FreePort();
    ASSERT_TRUE(osc.StartListener(port));
    // A datagram sent before the socket is bound would be lost without an error, so SetUp waits
    // for the listener to report the port.
    ASSERT_TRUE(WaitFor([&] { return osc.OSCListener && osc.OSCListener->BoundPort() == port; }));
    window = std::make_unique<WinMonitor>();
    table = window->findChild<QTableView*>(u"tableMonitor"_s);
    count = window->findChild<QLineEdit*>(u"TxBEntriesCnt"_s);
    ASSERT_TRUE(table && count);
  }
  void TearDown() override {
    // The window goes first, so that it no longer follows the static state when that is reset.
    window.reset();
    Reset();
  }
  static void Reset() {
    // Work still queued from the test runs now; after the reset it could put entries back into the
    // cleared state.
    DrainEvents();
    StaticState::Reset();
  }

  // Exit code 0 means that the datagram was sent, not that it was received, so callers follow up
  // with Shows.
  void Send(const QByteArray& address, const QString& text) {
    ASSERT_EQ(ChildProcess::Run(u"oscsend"_s, {u"127.0.0.1"_s, QString::number(port),
                                               QString::fromLatin1(address), u"s"_s, text}),
              0);
  }

  QString Cell(int row, int column) const {
    return table->model()->index(row, column).data().toString();
  }
  QStringList Column(int column) const {
    QStringList out;
    for (int row = 0; row < table->model()->rowCount(); ++row)
      out << Cell(row, column);
    return out;
  }
  // Waits until the table shows value in the row of address.
  bool Shows(const QString& address, const QString& value) {
    return WaitFor([&] {
      // The row is looked up anew at each try, because the address may not have arrived yet, in
      // which case indexOf gives -1.
      const int row = static_cast<int>(Column(MonitorTableModel::TableColPath).indexOf(address));
      return row >= 0 && Cell(row, MonitorTableModel::TableColVal) == value;
    });
  }

  std::uint16_t port = 0;
  OSC osc;
  std::unique_ptr<WinMonitor> window;
  // Both widgets belong to the window and are valid only as long as it lives.
  QTableView* table = nullptr;
  QLineEdit* count = nullptr;
};

TEST_F(WinMonitorTest, RowsInOrderOfFirstReceptionWithValueTimeAndCount) {
  // The clock is declared before the scope that installs it, so it is destroyed after the scope
  // has ended.
  FakeClock clock(LocalTime(14, 3, 7, 250));
  ScopedClock scoped(clock);
  EXPECT_EQ(window->windowTitle(), u"Monitor"_s);
  EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), u"Path"_s);
  EXPECT_EQ(table->model()->rowCount(), 0);
  EXPECT_EQ(count->text(), QString()) << "an empty list shows no count, not 0";

  Send("/a", u"1"_s);
  ASSERT_TRUE(Shows(u"/a"_s, u"1"_s));
  EXPECT_EQ(count->text(), u"1"_s);
  EXPECT_EQ(Cell(0, MonitorTableModel::TableColLastActivity), u"14:03:07.2500"_s);

  // 7.250 s plus 1.512345 s is 8.762345 s, which shows as 08.7623.
  clock.Advance(std::chrono::microseconds(1'512'345));
  Send("/b", u"2"_s);
  Send("/c", u"3"_s);
  // A known address gets its new value and time in its old row, so /a stays first and the count
  // ends at 3 after four messages.
  Send("/a", u"4"_s);
  ASSERT_TRUE(Shows(u"/a"_s, u"4"_s));
  EXPECT_EQ(Column(MonitorTableModel::TableColPath), QStringList({"/a", "/b", "/c"}));
  EXPECT_EQ(Column(MonitorTableModel::TableColVal), QStringList({"4", "2", "3"}));
  EXPECT_EQ(Cell(0, MonitorTableModel::TableColLastActivity), u"14:03:08.7623"_s)
      << "four digits of the fraction, cut";
  EXPECT_EQ(count->text(), u"3"_s);

  // The address can be edited in place, but the table keeps the stored address.
  const QModelIndex path = table->model()->index(0, MonitorTableModel::TableColPath);
  EXPECT_TRUE(path.flags() & Qt::ItemIsEditable);
  // The refused edit leaves the cell as it was, so text typed into the table never becomes an
  // address.
  EXPECT_FALSE(table->model()->setData(path, u"/typed"_s));
  EXPECT_EQ(Cell(0, MonitorTableModel::TableColPath), u"/a"_s);

  window->resize(620, 300);
  window->show();
  EXPECT_TRUE(SaveScreenshot(window.get(), u"WinMonitor"_s));
}

// The page makes its monitor on the first press of its button, long after messages came.
TEST_F(WinMonitorTest, AWindowOpenedOnAFilledListShowsItWithNothingSentAfter) {
  Send("/a", u"1"_s);
  Send("/b", u"2"_s);
  ASSERT_TRUE(Shows(u"/b"_s, u"2"_s));
  // Nothing may be left in the queue, or a late reload could fill the second window and hide that
  // its constructor didn't.
  DrainEvents();

  WinMonitor late;
  auto* lateTable = late.findChild<QTableView*>(u"tableMonitor"_s);
  auto* lateCount = late.findChild<QLineEdit*>(u"TxBEntriesCnt"_s);
  ASSERT_TRUE(lateTable && lateCount);
  const auto cell = [&](int row, int column) {
    return lateTable->model()->index(row, column).data().toString();
  };
  // No events have run since the window was built, so these rows can only come from its
  // construction.
  ASSERT_EQ(lateTable->model()->rowCount(), 2);
  EXPECT_EQ(cell(0, MonitorTableModel::TableColPath), u"/a"_s);
  EXPECT_EQ(cell(1, MonitorTableModel::TableColPath), u"/b"_s);
  EXPECT_EQ(cell(1, MonitorTableModel::TableColVal), u"2"_s);
  EXPECT_EQ(lateCount->text(), u"2"_s);

  // The next message changes its row in place; nothing is shown twice.
  Send("/a", u"3"_s);
  ASSERT_TRUE(WaitFor([&] { return cell(0, MonitorTableModel::TableColVal) == u"3"_s; }));
  EXPECT_EQ(lateTable->model()->rowCount(), 2);
  EXPECT_EQ(lateCount->text(), u"2"_s);
}

TEST_F(WinMonitorTest, TimeTextIsLocalWithFourFractionDigits) {
  // The last row is 7 ms plus 999 µs, that is 0.007999 s. Cut to four digits it gives .0079, where
  // rounding would give .0080.
  const std::pair<TimePoint, const char*> cases[] = {
      {LocalTime(0, 0, 0, 0), "00:00:00.0000"},
      {LocalTime(23, 59, 59, 999), "23:59:59.9990"},
      {LocalTime(9, 5, 1, 7) + std::chrono::microseconds(999), "09:05:01.0079"},
  };
  for (const auto& [time, text] : cases)
    EXPECT_EQ(MonitorTableModel::TimeText(time), QString::fromLatin1(text));
}

TEST_F(WinMonitorTest, ClearAndActivationEmptyTheListButTheTableFollowsOnlyOnAReload) {
  Send("/x", u"1"_s);
  Send("/y", u"2"_s);
  ASSERT_TRUE(Shows(u"/y"_s, u"2"_s));

  // An activation empties the list without telling the monitor: the old rows stay.
  lsMonitorElements().Clear();
  DrainEvents();
  EXPECT_EQ(table->model()->rowCount(), 2);
  EXPECT_EQ(count->text(), u"2"_s);

  // The click empties the list at once but only queues the reload, so the row count is still 2
  // until events run.
  window->findChild<QPushButton*>(u"BtnClear"_s)->click();
  EXPECT_EQ(table->model()->rowCount(), 2) << "the table changes when the queued reload runs";
  DrainEvents();
  EXPECT_EQ(table->model()->rowCount(), 0);
  EXPECT_EQ(count->text(), QString());

  Send("/y", u"3"_s);
  ASSERT_TRUE(Shows(u"/y"_s, u"3"_s));
  // /x is gone and /y begins a new list, although both were known before the clearing.
  EXPECT_EQ(Column(MonitorTableModel::TableColPath), QStringList({"/y"}));
}

TEST_F(WinMonitorTest, OscAndMqttShareTheListInOrderOfFirstReception) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.Start());
  // Supplies the one topic to listen to. Its receive topic is empty, so the publish topic
  // mix/fader is used for receiving. The object is declared before the client that keeps a pointer
  // to it and so outlives it.
  class Keys : public MQTTKeySource {
   public:
    std::optional<std::vector<Key>> CurrentPresetKeys() const override {
      return std::vector<Key>{{KeyElementOperatingMode::MQTT, u"mix/fader"_s, u""_s}};
    }
  } keys;
  MQTT::IP = u"127.0.0.1"_s;
  MQTT::Port = broker.Port();
  MQTT mqtt;
  mqtt.SetKeySource(&keys);
  // Empty means no answer yet, which the wait needs to tell apart from an answer that the
  // connection failed.
  std::optional<bool> started;
  mqtt.StartMQTT([&](bool connected) { started = connected; });
  ASSERT_TRUE(WaitFor([&] { return started.has_value(); }, std::chrono::seconds(10)));
  ASSERT_TRUE(*started);

  Send("/first", u"a"_s);
  // Each message must show before the next is sent, because OSC and MQTT arrive by separate routes
  // with no order between them.
  ASSERT_TRUE(Shows(u"/first"_s, u"a"_s));
  ASSERT_EQ(ChildProcess::Run(u"mosquitto_pub"_s,
                              {u"-h"_s, u"127.0.0.1"_s, u"-p"_s, QString::number(broker.Port()),
                               u"-t"_s, u"mix/fader"_s, u"-m"_s, u"0.75"_s}),
            0);
  ASSERT_TRUE(Shows(u"mix/fader"_s, u"0.75"_s));
  Send("/last", u"b"_s);
  ASSERT_TRUE(Shows(u"/last"_s, u"b"_s));
  EXPECT_EQ(Column(MonitorTableModel::TableColPath), QStringList({"/first", "mix/fader", "/last"}));
  EXPECT_EQ(count->text(), u"3"_s);
  MQTT::ClearConnected();
}

TEST_F(WinMonitorTest, ABurstOfMessagesQueuesOneReloadAtATime) {
  // Counted after the window's own observer, so when this count is complete every handler of
  // the window has run.
  std::atomic<int> announced{0};
  // The handler runs while the main thread is busy sending, so it is on another thread and the
  // counter has to be atomic.
  const auto token = NotificationCenter::Default().AddObserver(
      u"mvk.EventKeyOSCMessageReceived"_s, [&](const Notification&) { ++announced; });
  const ModelSignals signalsSeen(table->model());

  // Sent in slices that the receive buffer holds, each announced before the next goes out; the
  // main thread runs no events meanwhile, so the reloads could only pile up.
  constexpr int kSlice = 20;
  constexpr int kBurst = 15 * kSlice;
  UdpPeer peer;
  for (int i = 0; i < kBurst; ++i) {
    // The 300 messages use only 40 addresses, so a single reload has 40 rows to insert.
    ASSERT_TRUE(peer.SendTo(port, OscBytes::Message("/meter/" + QByteArray::number(i % 40), "f",
                                                    OscBytes::Float32(0.01f * i))));
    if ((i + 1) % kSlice != 0) continue;
    QDeadlineTimer deadline(std::chrono::seconds(5));
    // Sleeps and doesn't process events, since running them here would let reloads through and
    // spoil the count.
    while (announced < i + 1 && !deadline.hasExpired())
      QThread::usleep(200);
    ASSERT_EQ(announced, i + 1);
  }
  // The handler refers to a local counter, so it is removed before the test can end and messages
  // go on.
  NotificationCenter::Default().RemoveObserver(token);
  ASSERT_EQ(announced, kBurst);
  EXPECT_TRUE(signalsSeen.log.isEmpty());
  DrainEvents();
  // One insertion for 300 messages: the first one queued the reload and the others found it
  // waiting.
  EXPECT_EQ(signalsSeen.log, QStringList({"insert 0-39"}));
  EXPECT_EQ(table->model()->rowCount(), 40);
  EXPECT_EQ(count->text(), u"40"_s);

  // Once it has run, the next message queues a reload again.
  peer.SendTo(port, OscBytes::Message("/after", "f", OscBytes::Float32(1.0f)));
  // This reload may be held back by the minimum interval, so the test waits for it and doesn't
  // just drain the events.
  ASSERT_TRUE(WaitFor([&] { return table->model()->rowCount() == 41; }));
  EXPECT_EQ(signalsSeen.log, QStringList({"insert 0-39", "insert 40-40"}));
}

// The view is told only what changed: rows added at the end, cells changed in place, rows that
// left the top of a full list; never a reset. Reloads for messages come at most 20 a second.
TEST_F(WinMonitorTest, TheTableFollowsTheListRowByRowAtMostTwentyTimesASecond) {
  FakeClock clock;
  ScopedClock scoped(clock);
  ModelSignals signalsSeen(table->model());
  // Entries are recorded directly, without datagrams, so the test alone decides when a reload is
  // asked for.
  MonitorList& list = lsMonitorElements();
  list.Record(u"/a"_s, QStringLiteral("1"));
  list.Record(u"/b"_s, QStringLiteral("2"));
  window->ScheduleReload();
  DrainEvents();
  EXPECT_EQ(signalsSeen.Take(), QStringList({"insert 0-1"}));
  EXPECT_EQ(count->text(), u"2"_s);

  // One millisecond short of the interval, so the next request falls just inside the time in which
  // a reload is held back.
  clock.Advance(WinMonitor::kMinReloadInterval - std::chrono::milliseconds(1));
  list.Record(u"/b"_s, QStringLiteral("3"));
  list.Record(u"/c"_s, std::nullopt);
  window->ScheduleReload();
  DrainEvents();
  EXPECT_TRUE(window->ReloadIsHeldBack());
  EXPECT_TRUE(signalsSeen.log.isEmpty()) << "a reload 49 ms after the last waits";
  window->ScheduleReload();
  // The tick is called by hand because advancing the fake clock doesn't move a real timer.
  window->dtReload_Tick();
  // Only /b changed, in its value and its time, which are columns 1 and 2 of row 1; /c is new at
  // the end.
  EXPECT_EQ(signalsSeen.Take(), QStringList({"change 1-1 columns 1-2", "insert 2-2"}));
  EXPECT_EQ(Column(MonitorTableModel::TableColVal), QStringList({"1", "3", "-"}));
  EXPECT_EQ(count->text(), u"3"_s);
  DrainEvents();
  EXPECT_TRUE(signalsSeen.log.isEmpty()) << "the message during the wait needs no second reload";

  // A full list: new addresses push the oldest rows out of the top.
  for (std::size_t i = 3; i < MonitorList::kMaxEntries + 2; ++i)
    list.Record(u"/n/%1"_s.arg(i), std::nullopt);
  // A full interval has passed, so this reload runs with the queued events and isn't held back.
  clock.Advance(WinMonitor::kMinReloadInterval);
  window->ScheduleReload();
  DrainEvents();
  EXPECT_FALSE(window->ReloadIsHeldBack());
  // The list held 3 entries and got 9999 new ones, 10002 in all, so the two oldest, /a and /b,
  // leave. /c moves up to row 0 and the new rows fill 1 to 9999.
  EXPECT_EQ(signalsSeen.Take(), QStringList({"remove 0-1", "insert 1-9999"}));
  EXPECT_EQ(table->model()->rowCount(), static_cast<int>(MonitorList::kMaxEntries));
  EXPECT_EQ(Cell(0, MonitorTableModel::TableColPath), u"/c"_s);
  EXPECT_EQ(count->text(), u"10000"_s);

  // Clear does not wait for the interval.
  window->findChild<QPushButton*>(u"BtnClear"_s)->click();
  DrainEvents();
  EXPECT_EQ(signalsSeen.Take(), QStringList({"remove 0-9999"}));
  EXPECT_EQ(count->text(), QString());
}

}  // namespace
