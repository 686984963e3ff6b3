// The OSC endpoint against real peers on loopback: liblo's oscsend and oscdump, and raw UDP
// sockets for what those tools cannot send (bundles, arrays, malformed datagrams, IPv6).

#include "CapturedStdout.h"
#include "ChildProcess.h"
#include "EngineEvents.h"
#include "EventRecorder.h"
#include "FakeClock.h"
#include "MonitorList.h"
#include "OSC.h"
#include "OSCMessagePayload.h"
#include "OSCValueMessage.h"
#include "OscBytes.h"
#include "QStringPrinter.h"
#include "StaticState.h"
#include "UdpPeer.h"
#include "UserInfoKeys.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using namespace OscBytes;
using namespace Qt::StringLiterals;
using EngineEvents::EventKeyOSCConnectionStateChanged;
using EngineEvents::EventKeyOSCMessageReceived;

// Holds one endpoint under test and the helpers that drive it from outside. The running flag, the
// send port and the monitor list are shared by the whole process and not owned by the endpoint, so
// each test starts and ends with a reset.
class OSCEndpointTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  // Clearing the running flag may queue a state notification. Draining right after it delivers
  // that notification here, so it cannot reach an event recorder of the next test.
  static void Reset() {
    OSC::ClearRunning();
    DrainEvents();
    StaticState::Reset();
  }

  // Starts listening; true when the port is bound.
  bool Listen(std::uint16_t port) {
    return osc.StartListener(port) && osc.OSCListener->BoundPort() == port;
  }

  // The message is given as oscsend expects it: the address, then one word of type tags, then a
  // word for each tag that carries a value. Callers require the exit code 0.
  static int OscSend(std::uint16_t port, const QStringList& message) {
    return ChildProcess::Run(u"oscsend"_s,
                             QStringList{u"127.0.0.1"_s, QString::number(port)} + message);
  }

  // True once some program holds the IPv4 port.
  static bool IsTaken(std::uint16_t port) { return !UdpPeer(false, port).IsBound(); }

  static QStringList MonitorAddresses() {
    QStringList out;
    for (const auto& e : lsMonitorElements().Snapshot())
      out << e.Address();
    return out;
  }

  static QString MonitorValue(const QString& address) {
    const auto found = FindMonitorElements(lsMonitorElements().Snapshot(), address);
    return found.empty() ? u"<none>"_s : found.front().ValueString();
  }

  static OSCMessagePtr MessageOf(const EventRecorder::Event& event) {
    return event.userInfo.value(UserInfoKeys::Msg).value<OSCMessagePtr>();
  }

  // An address of that many bytes of UTF-8: '/' and then c (bytes - 1 a multiple of its length).
  static QString Address(qsizetype bytes, QChar c = u'a') {
    // Takes the length of one character in UTF-8, so that the result has the wanted number of
    // bytes. For 65,497 bytes of euro signs, at 3 bytes each, that is '/' and 21,832 characters.
    const qsizetype each = QString(c).toUtf8().size();
    return u'/' + QString((bytes - 1) / each, c);
  }

  // The line a send refused for its size prints.
  static QString TooLongLine(const QString& address, int size, int most, const char* family) {
    // The address must have at least 60 characters, which first(60) requires, and no place marker
    // such as %2, which the later arg calls would fill in.
    return u"OSC: cannot send \"%1\u2026\": its message is %2 bytes, more than the %3 a UDP "
           u"datagram to %4 host carries"_s.arg(address.first(60))
               .arg(size)
               .arg(most)
               .arg(QLatin1String(family));
  }

  OSC osc;
};

TEST_F(OSCEndpointTest, ReceivesFromOscsendRecordsThenAnnouncesOnTheReceiveThread) {
  FakeClock clock;
  ScopedClock scoped(clock);
  const std::uint16_t port = UdpPeer::FreePort();
  ASSERT_TRUE(Listen(port));
  EventRecorder events({EventKeyOSCMessageReceived});
  // Each observer sees the monitor entry already written. Written on the receive thread: read
  // under the lock, once the observer has run for every message.
  std::mutex seenMutex;
  QStringList seenByObserver;
  const auto seen = [&] {
    std::lock_guard lock(seenMutex);
    return seenByObserver;
  };
  const auto token = NotificationCenter::Default().AddObserver(
      EventKeyOSCMessageReceived, [&](const Notification& n) {
        const auto message = OSCMessagePayload::MessageOf(n);
        const QString value = MonitorValue(message->Address());
        std::lock_guard lock(seenMutex);
        seenByObserver << value;
      });

  ASSERT_EQ(OscSend(port, {u"/x"_s, u"is"_s, u"1"_s, u"hi"_s}), 0);
  ASSERT_TRUE(events.WaitForCount(EventKeyOSCMessageReceived, 1));
  const auto first = events.Events().front();
  EXPECT_NE(first.thread, std::this_thread::get_id());
  const auto message = MessageOf(first);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->Address(), u"/x"_s);
  EXPECT_EQ(message->Arguments(),
            (std::vector{OSCArgument::Int32(1), OSCArgument::String(u"hi"_s)}));
  // Read while the fake clock still stands where it stood when the first message arrived. The
  // recorder has already seen that message, so the advance below cannot change its time.
  const TimePoint firstTime = clock.Now();

  clock.Advance(std::chrono::seconds(5));
  // Sends /x again without arguments: this must renew the time of the entry but leave its value at
  // 1.
  ASSERT_EQ(OscSend(port, {u"/x"_s}), 0);
  // The first argument decides the value text; a message without one keeps it.
  const struct {
    const char* address;
    const char* type;
    const char* value;
    const char* text;
  } firsts[] = {{"/f", "f", "0.25", "0.25"},  {"/d", "d", "1", "1.0"},
                {"/T", "T", nullptr, "true"}, {"/h", "h", "5", ""},
                {"/s", "s", "0.5", "0.5"},    {"/n", "N", nullptr, ""}};
  for (const auto& f : firsts) {
    QStringList args{QString::fromLatin1(f.address), QString::fromLatin1(f.type)};
    if (f.value != nullptr) args << QString::fromLatin1(f.value);
    ASSERT_EQ(OscSend(port, args), 0) << f.address;
  }
  // Eight messages: /x twice and the six of the table.
  ASSERT_TRUE(events.WaitForCount(EventKeyOSCMessageReceived, 8));
  // The recorder is called before this observer: its count says nothing of this one's.
  ASSERT_TRUE(WaitFor([&] { return seen().size() == 8; }));
  NotificationCenter::Default().RemoveObserver(token);

  // Seven entries for eight messages, in order of first arrival: the second /x updates its entry
  // in place and adds none.
  EXPECT_EQ(MonitorAddresses(), QStringList({"/x", "/f", "/d", "/T", "/h", "/s", "/n"}));
  const auto x = lsMonitorElements().Snapshot().front();
  EXPECT_EQ(x.ValueString(), u"1"_s);
  EXPECT_EQ(x.LastActivity(), firstTime + std::chrono::seconds(5));
  for (const auto& f : firsts) {
    EXPECT_EQ(MonitorValue(QString::fromLatin1(f.address)), QString::fromLatin1(f.text))
        << f.address;
  }
  // The second "1" comes from the /x without arguments, whose observer finds the kept value. The
  // two empty texts belong to the int64 and to the 'N' argument.
  EXPECT_EQ(seen(), QStringList({"1", "1", "0.25", "1.0", "true", "", "0.5", ""}));
}

TEST_F(OSCEndpointTest, RawBundlesArraysColoursAndIPv6ArriveWhileMalformedDatagramsVanishSilently) {
  const std::uint16_t port = UdpPeer::FreePort();
  ASSERT_TRUE(Listen(port));
  EventRecorder events({EventKeyOSCMessageReceived});
  UdpPeer v4;
  UdpPeer v6(true);
  testing::internal::CaptureStdout();
  // The malformed datagrams go first, from the same socket as most of the good ones, so they have
  // been handled by the time the later ones are announced. The last is a bundle whose first
  // message is well formed.
  for (const QByteArray& bad : {QByteArray("\xde\xad\xbe\xef", 4), Message("/q", "q", Int32(1)),
                                Message("/u", "[i", Int32(1)),
                                Bundle({Message("/good", ""), Message("/bad", "ii", Int32(1))})}) {
    ASSERT_TRUE(v4.SendTo(port, bad));
  }
  ASSERT_TRUE(v4.SendTo(port, Bundle({Message("/x", "i", Int32(7)), Bundle({Message("/y", "")}),
                                      Message("/z", "")})));
  ASSERT_TRUE(v4.SendTo(port, Message("/arr", "[ii]s", Int32(1) + Int32(2) + Str("s"))));
  ASSERT_TRUE(v4.SendTo(port, Message("/arr2", "i[f]", Int32(1) + Float32(0.5f))));
  ASSERT_TRUE(v6.SendTo(port, Message("/six", "T")));
  // Colours: alone, and in a bundle between neighbours.
  ASSERT_TRUE(v4.SendTo(port, Message("/rgba", "r", Int32(0xFF0000FF))));
  ASSERT_TRUE(v4.SendTo(port, Bundle({Message("/before", "i", Int32(2)),
                                      Message("/colour", "ri", Int32(0x00FF00FF) + Int32(3)),
                                      Message("/after", "s", Str("a"))})));
  // Ten messages from six datagrams: three in the nested bundle, four sent alone and three in the
  // bundle with the colour.
  ASSERT_TRUE(events.WaitForCount(EventKeyOSCMessageReceived, 10));
  DrainEvents();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "")
      << "malformed input is dropped without a word";

  QStringList announced;
  for (const auto& e : events.Events())
    announced << MessageOf(e)->Address();
  // /good is missing because its bundle also held a malformed message, and such a bundle is
  // dropped whole. The list also shows that the messages of a bundle stay together and in order.
  EXPECT_EQ(announced, QStringList({"/x", "/y", "/z", "/arr", "/arr2", "/six", "/rgba", "/before",
                                    "/colour", "/after"}));
  EXPECT_EQ(MonitorAddresses(), announced);
  EXPECT_EQ(MonitorValue(u"/x"_s), u"7"_s);
  // "-" is the text of an entry that has never received an argument. An array or a colour in first
  // place gives an empty text instead, and for /colour the 3 behind it is not used.
  EXPECT_EQ(MonitorValue(u"/y"_s), u"-"_s);
  EXPECT_EQ(MonitorValue(u"/arr"_s), u""_s);
  EXPECT_EQ(MonitorValue(u"/arr2"_s), u"1"_s);
  EXPECT_EQ(MonitorValue(u"/six"_s), u"true"_s);
  EXPECT_EQ(MonitorValue(u"/rgba"_s), u""_s);
  EXPECT_EQ(MonitorValue(u"/before"_s), u"2"_s);
  EXPECT_EQ(MonitorValue(u"/colour"_s), u""_s);
  EXPECT_EQ(MonitorValue(u"/after"_s), u"a"_s);
}

TEST_F(OSCEndpointTest, TheSamePortTwiceKeepsTheOneReceiver) {
  const std::uint16_t port = UdpPeer::FreePort();
  ASSERT_TRUE(Listen(port));
  // The address of the receiver serves as its identity: a second start on the same port must
  // neither replace it nor leave it unbound.
  const OSCReceiver* first = osc.OSCListener.get();
  EXPECT_TRUE(osc.StartListener(port));
  DrainEvents();
  EXPECT_EQ(osc.OSCListener.get(), first);
  EXPECT_EQ(osc.OSCListener->BoundPort(), port);
}

// Each change of port is done when the call returns, so quick changes a -> b -> a, with no
// event handled in between, end on a.
TEST_F(OSCEndpointTest, APortChangeFreesTheOldPortAndBindsTheNewOneBeforeReturning) {
  const std::uint16_t a = UdpPeer::FreePort();
  ASSERT_TRUE(Listen(a));
  const std::uint16_t b = UdpPeer::FreePort();
  EXPECT_TRUE(osc.StartListener(b));
  // The probe binds the port for a moment and lets go of it at the end of the expression, so the
  // return to this port two lines on can succeed.
  EXPECT_FALSE(IsTaken(a));
  EXPECT_EQ(osc.OSCListener->BoundPort(), b);
  EXPECT_TRUE(osc.StartListener(a));
  EXPECT_FALSE(IsTaken(b));
  DrainEvents();
  EXPECT_EQ(osc.OSCListener->BoundPort(), a);

  // A bound port alone does not show that anything is being read from it, so a real message has to
  // come through after the two changes.
  EventRecorder events({EventKeyOSCMessageReceived});
  ASSERT_EQ(OscSend(a, {u"/back"_s}), 0);
  EXPECT_TRUE(events.WaitForCount(EventKeyOSCMessageReceived, 1));
}

TEST_F(OSCEndpointTest, APortHeldElsewhereFailsWithOneLineAndIsTriedAgainByTheNextStart) {
  auto holder = std::make_unique<UdpPeer>();
  const std::uint16_t port = holder->Port();
  // The second round asks for the same port as the failed first one. It must try to bind again and
  // report again, and not take the stored port number as a sign that it is already listening.
  for (int attempt = 0; attempt < 2; ++attempt) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(osc.StartListener(port));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_NE(printed.find("Address already in use"), std::string::npos) << printed;
    EXPECT_NE(printed.find(std::to_string(port)), std::string::npos) << printed;
    ASSERT_NE(osc.OSCListener, nullptr) << "the failed receiver stays";
    // Port() is the port that was asked for, BoundPort() the one actually held, with 0 for none.
    // After a failure the two differ.
    EXPECT_EQ(osc.OSCListener->Port(), port);
    EXPECT_EQ(osc.OSCListener->BoundPort(), 0);
  }

  // Closes the socket that held the port. The same call that failed twice must now succeed without
  // any other step.
  holder.reset();
  EXPECT_TRUE(osc.StartListener(port));
  EXPECT_EQ(osc.OSCListener->BoundPort(), port);
  EventRecorder events({EventKeyOSCMessageReceived});
  ASSERT_EQ(OscSend(port, {u"/free"_s}), 0);
  EXPECT_TRUE(events.WaitForCount(EventKeyOSCMessageReceived, 1));
}

TEST_F(OSCEndpointTest, OutOfRangePortsPrintOneLineAndStoreNothing) {
  const std::uint16_t port = UdpPeer::FreePort();
  ASSERT_TRUE(Listen(port));
  const OSCReceiver* previous = osc.OSCListener.get();
  // Cut to 16 bits these would be the usable numbers 4464, 0 and 65535, so a conversion before the
  // range check would listen on a port nobody asked for.
  for (int bad : {70000, 65536, -1}) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(osc.StartListener(bad));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_NE(printed.find(std::to_string(bad)), std::string::npos) << printed;
    EXPECT_EQ(osc.OSCListener.get(), previous) << bad;
  }
  // The receiver object stays but no longer listens: a refused port still ends listening on the
  // old one. The next start with the old number must therefore bind again, though the stored port
  // is the same.
  EXPECT_EQ(previous->BoundPort(), 0) << "stopped by the first change, never wrapped and rebound";
  EXPECT_TRUE(Listen(port)) << "the stopped receiver's port is bound again";
}

TEST_F(OSCEndpointTest, TheRunningFlagAnnouncesEachChangeOnceOnTheMainThread) {
  EventRecorder events({EventKeyOSCConnectionStateChanged});
  OSC::SetRunning(true);
  // Setting the value it already has is no change, so only one notification may come out of the
  // two calls.
  OSC::SetRunning(true);
  EXPECT_TRUE(OSC::IsRunning);
  EXPECT_EQ(events.Count(EventKeyOSCConnectionStateChanged), 0u)
      << "queued, not posted in the call";
  DrainEvents();
  ASSERT_EQ(events.Count(EventKeyOSCConnectionStateChanged), 1u);
  EXPECT_EQ(events.Events().front().thread, std::this_thread::get_id());

  // Three calls, but only the first changes the flag, which brings the total below to two and not
  // four.
  OSC::ClearRunning();
  OSC::ClearRunning();
  OSC::SetRunning(false);
  DrainEvents();
  EXPECT_FALSE(OSC::IsRunning);
  EXPECT_EQ(events.Count(EventKeyOSCConnectionStateChanged), 2u);
}

TEST_F(OSCEndpointTest, TheSenderIsMadeOnceAndANewTargetAppliesFromTheNextSend) {
  const std::uint16_t first = UdpPeer::FreePort();
  const std::uint16_t second = UdpPeer::FreePort();
  // The -L option makes oscdump write each line at once. Into a pipe its output would otherwise be
  // held back, and the wait for lines would run out.
  ChildProcess dumpFirst(u"oscdump"_s, {u"-L"_s, QString::number(first)});
  ChildProcess dumpSecond(u"oscdump"_s, {u"-L"_s, QString::number(second)});
  // A datagram sent before oscdump has bound its port would simply be lost, so both must hold
  // their ports before the first send.
  ASSERT_TRUE(WaitFor([&] { return IsTaken(first) && IsTaken(second); }));

  EXPECT_TRUE(osc.StartSender(first, u"127.0.0.1"_s));
  const OSCSender* sender = osc.Sender.get();
  ASSERT_NE(sender, nullptr);
  OSC::SetRunning(true);
  osc.SendValue(u"/f"_s, {OSCArgument::Float(0.5f)});
  osc.SendValue(u"/b"_s, {OSCArgument::Bool(true)});
  osc.SendValue(u"/i"_s, {OSCArgument::Int32(42)});
  osc.SendValue(u"/s"_s, {OSCArgument::String(u"Play"_s)});
  osc.SendAddress(u"/none"_s);
  QStringList lines = dumpFirst.WaitForLines(5);
  // Each line begins with the time tag.
  for (QString& line : lines)
    line = line.section(u' ', 1);
  EXPECT_EQ(lines, QStringList({"/f f 0.500000", "/b T #T", "/i i 42", "/s s \"Play\"", "/none "}));

  // Only the target changes here. The sender object and the running flag stay as they are, and the
  // next send must already go to the second port.
  EXPECT_TRUE(osc.StartSender(second, u"127.0.0.1"_s));
  EXPECT_EQ(osc.Sender.get(), sender) << "never replaced";
  EXPECT_EQ(OSC::SendPort, second);
  osc.SendAddress(u"/next"_s);
  ASSERT_EQ(dumpSecond.WaitForLines(1).size(), 1);
  // Checked after the second program has printed its line: still five lines here means that /next
  // did not go to the old target as well.
  EXPECT_EQ(dumpFirst.Lines().size(), 5);
}

TEST_F(OSCEndpointTest, NothingIsSentWhileNotRunningOrToAPortOutOfRange) {
  UdpPeer peer;
  EXPECT_TRUE(osc.StartSender(peer.Port(), u"127.0.0.1"_s));
  osc.SendValue(u"/while-off"_s, {OSCArgument::Int32(1)});
  OSC::SetRunning(true);
  testing::internal::CaptureStdout();
  // Cut to 16 bits this number is exactly the port of the peer. A wrapped send would therefore
  // arrive there and be read below in place of the marker.
  osc.StartSender(peer.Port() + 65536, u"127.0.0.1"_s);
  EXPECT_EQ(OSC::SendPort, peer.Port() + 65536) << "stored as given";
  osc.SendAddress(u"/wrapped"_s);
  osc.SendAddress(u"/wrapped"_s);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "OSC: send port " + std::to_string(peer.Port() + 65536) +
                " is out of range 0 to 65535; nothing is sent\n")
      << "told once, when the port is taken, not at every send";
  osc.StartSender(peer.Port(), u""_s);
  osc.SendAddress(u"/no-host"_s);
  osc.StartSender(peer.Port(), u"127.0.0.1"_s);
  osc.SendAddress(u"/marker"_s);
  // The absence of the earlier messages is shown without waiting for a timeout: they would have
  // been queued in this socket ahead of the marker, so the marker coming first means none was
  // sent.
  const auto received = peer.Receive();
  ASSERT_TRUE(received);
  EXPECT_EQ(*received, Message("/marker", "")) << "the first datagram to arrive";
}

// The sizes are of the whole datagram, which pads the address to four bytes: 65,504 is the
// longest IPv4 carries, 65,508 one past it. The bound counts bytes, not characters: 21,834
// characters of euro signs are 65,500 bytes.
TEST_F(OSCEndpointTest, AMessageLongerThanAUdpDatagramIsToldOnceAndTheNextGoesOut) {
  const std::uint16_t port = UdpPeer::FreePort();
  ChildProcess dump(u"oscdump"_s, {u"-L"_s, QString::number(port)});
  ASSERT_TRUE(WaitFor([&] { return IsTaken(port); }));
  ASSERT_TRUE(osc.StartSender(port, u"127.0.0.1"_s));
  OSC::SetRunning(true);
  // As a control keeps it: later values rewrite only their four bytes.
  OSCValueMessage control;
  // The lengths follow from the padding. 65,499 bytes and a terminator make 65,500, and the empty
  // tag string adds 4, giving 65,504. One byte more pads to 65,504 and gives 65,508. With a float,
  // tags and value take 8 bytes, so the address must be 4 bytes shorter.
  const struct {
    const char* label;
    QString fits;
    QString refused;
    bool withValue;
  } rows[] = {
      {"no argument", Address(65499), Address(65500), false},
      {"euro signs", Address(65497, QChar(0x20AC)), Address(65500, QChar(0x20AC)), false},
      {"a control's value", Address(65495, u'b'), Address(65496, u'b'), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // oscdump runs through all rows, so its lines add up. Each row looks only at what came after
    // this count.
    const qsizetype before = dump.Lines().size();
    const auto send = [&](const QString& address, float value) {
      const OSCArgument argument = OSCArgument::Float(value);
      if (row.withValue) {
        // The same control is used for all three addresses of the row, so what it keeps from one
        // send must not leak into the next when the address changes.
        osc.Send(control, address, &argument);
      } else {
        osc.SendAddress(address);
      }
    };
    CapturedStdout out;
    send(row.fits, 0.5f);
    // Three refusals, with a repeated and a changed value among them, must print a single line: a
    // new value is no new reason.
    for (float value : {0.25f, 0.25f, 0.75f})
      send(row.refused, value);
    send(u"/next"_s, 1.0f);
    const QStringList printed = out.Lines();
    const QStringList received = dump.WaitForLines(before + 2).mid(before);
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].section(u' ', 1, 1), row.fits) << "the longest datagram goes out";
    EXPECT_EQ(received[1].section(u' ', 1, 1), u"/next"_s) << "nothing went out in between";
    EXPECT_EQ(printed, QStringList{TooLongLine(row.refused, 65508, 65507, "an IPv4")});
  }
}

// What is told again: the same address after it went out, another address, another reason,
// and any of them after the send target changed.
TEST_F(OSCEndpointTest, ARefusalIsToldAgainOnlyAfterSomethingChanged) {
  UdpPeer peer;
  UdpPeer other;
  ASSERT_TRUE(osc.StartSender(peer.Port(), u"127.0.0.1"_s));
  OSC::SetRunning(true);
  // With a string of 1 character the message is 65,492 bytes; of 20, 65,512.
  const QString address = Address(65481, u'c');
  // The address pads to 65,484 bytes and the tags add 4. A single character pads to 4 bytes and
  // makes 65,492; twenty pad to 24 and make 65,512, just over the limit.
  const auto sendText = [&](qsizetype length) {
    osc.SendValue(address, {OSCArgument::String(QString(length, u'x'))});
  };
  const OSCArgument array = OSCArgument::Array({OSCArgument::Int32(1)});
  CapturedStdout out;
  sendText(20);
  sendText(20);
  sendText(1);
  // Waiting for the datagram proves that the address really went out, which is what allows its
  // next refusal to be told again.
  ASSERT_TRUE(peer.Receive()) << "the short one went out";
  sendText(20);
  sendText(20);
  osc.SendAddress(Address(65500, u'd'));
  osc.SendValue(address, {array});
  osc.SendValue(address, {array});
  // The text is too long as before, but the last refusal of this address was for its array. The
  // reason has changed, so this prints again.
  sendText(20);
  osc.StartSender(other.Port(), u"127.0.0.1"_s);
  sendText(20);
  // Naming the same host and port again is no change of target, so the send after it adds no line.
  osc.StartSender(other.Port(), u"127.0.0.1"_s);
  sendText(20);
  const QString tooLong = TooLongLine(address, 65512, 65507, "an IPv4");
  EXPECT_EQ(
      out.Lines(),
      QStringList({tooLong, tooLong, TooLongLine(Address(65500, u'd'), 65508, 65507, "an IPv4"),
                   u"OSC: cannot send \"%1\u2026\": OSC cannot carry its arguments"_s.arg(
                       address.first(60)),
                   tooLong, tooLong}));
}

// Every control of a preset may be refused in turn, many more than a handful: each address is
// told once however many rounds its control sends, whether too long or of arguments OSC cannot
// carry, and the next one that fits goes out.
TEST_F(OSCEndpointTest, EachOfManyAddressesRefusedInTurnIsToldOnce) {
  const std::uint16_t port = UdpPeer::FreePort();
  ChildProcess dump(u"oscdump"_s, {u"-L"_s, QString::number(port)});
  ASSERT_TRUE(WaitFor([&] { return IsTaken(port); }));
  ASSERT_TRUE(osc.StartSender(port, u"127.0.0.1"_s));
  OSC::SetRunning(true);
  const OSCArgument array = OSCArgument::Array({OSCArgument::Int32(1)});
  // Even ones too long (65,505 bytes, a datagram of 65,512), odd ones carrying an array.
  const auto address = [](int count, int i) {
    // The count is part of each address, so the second pass uses addresses that the first has not
    // had refused. Both numbers are padded to three digits, which keeps the long addresses at the
    // same length throughout.
    const QString head = u"/%1/%2"_s.arg(count, 3, 10, QChar(u'0')).arg(i, 3, 10, QChar(u'0'));
    return i % 2 == 0 ? head + u'/' + QString(65496, u'a') : head;
  };
  int sent = 0;
  for (const int count : {65, 200}) {
    SCOPED_TRACE(count);
    QStringList expected;
    // One expected line for each address, in the order of the first round. The two later rounds
    // must add none, although by then every other address has been refused in between.
    for (int i = 0; i < count; ++i) {
      expected << (i % 2 == 0 ? TooLongLine(address(count, i), 65512, 65507, "an IPv4")
                              : u"OSC: cannot send \"%1\": OSC cannot carry its arguments"_s.arg(
                                    address(count, i)));
    }
    CapturedStdout out;
    for (int round = 0; round < 3; ++round) {
      for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
          osc.SendAddress(address(count, i));
        } else {
          osc.SendValue(address(count, i), {array});
        }
      }
    }
    osc.SendAddress(u"/next"_s);
    EXPECT_EQ(out.Lines(), expected);
    // oscdump keeps running over both passes and should have printed one /next for each. A total
    // equal to the number of passes shows that no refused message went out.
    const QStringList received = dump.WaitForLines(++sent);
    ASSERT_EQ(received.size(), sent);
    EXPECT_EQ(received.back().section(u' ', 1, 1), u"/next"_s);
  }
}

// The system refuses every datagram to port 0 (EINVAL), whatever its address: one line for the
// target, however many addresses a stream of controls sends, told again only after a message
// went out or the target changed.
TEST_F(OSCEndpointTest, ATargetTheSystemRefusesIsToldOnceForEveryAddress) {
  UdpPeer peer;
  OSC::SetRunning(true);
  CapturedStdout out;
  const auto sendMany = [&] {
    // Sends to three times as many addresses as RefusalNotices::kCapacity, so telling the refusal
    // once cannot depend on remembering each of them.
    for (int i = 0; i < 3 * static_cast<int>(RefusalNotices::kCapacity); ++i)
      osc.SendValue(u"/fader/%1"_s.arg(i), {OSCArgument::Float(0.5f)});
  };
  // Port 0 lies within the accepted range, so starting the sender succeeds and the refusal comes
  // only from the system, at each send.
  ASSERT_TRUE(osc.StartSender(0, u"127.0.0.1"_s));
  sendMany();
  sendMany();
  osc.StartSender(peer.Port(), u"127.0.0.1"_s);
  osc.SendAddress(u"/goes"_s);
  ASSERT_EQ(peer.Receive(), Message("/goes", ""));
  osc.StartSender(0, u"127.0.0.1"_s);
  sendMany();
  // The line names the target and only the first address refused. The reason is the system's own
  // text for EINVAL, so it is asked for here and not spelled out.
  const QString line =
      u"OSC: cannot send to 127.0.0.1 port 0: %1 (first refused: \"/fader/0\")"_s.arg(
          QString::fromLocal8Bit(std::strerror(EINVAL)));
  // Two lines for three bursts: the second burst to the unchanged target is silent, the third
  // speaks again after /goes went out and the target changed twice.
  EXPECT_EQ(out.Lines(), QStringList({line, line}));
}

TEST_F(OSCEndpointTest, AnIPv6HostTakesItsLongerDatagrams) {
  UdpPeer peer(true);
  ASSERT_TRUE(peer.IsBound());
  ASSERT_TRUE(osc.StartSender(peer.Port(), u"::1"_s));
  OSC::SetRunning(true);
  CapturedStdout out;
  // IPv6 does not count its own header in the length, so 65,527 bytes are left for the datagram
  // against 65,507 in IPv4. An address of 65,519 bytes makes 65,524 and fits; one byte more makes
  // 65,528 and does not.
  osc.SendAddress(Address(65519));
  osc.SendAddress(Address(65520));
  osc.SendAddress(u"/next"_s);
  const auto first = peer.Receive();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), 65524);
  EXPECT_EQ(peer.Receive(), Message("/next", ""));
  EXPECT_EQ(out.Lines(), QStringList{TooLongLine(Address(65520), 65528, 65527, "an IPv6")});
}

TEST_F(OSCEndpointTest, SendsToIPv6Hosts) {
  UdpPeer peer(true);
  ASSERT_TRUE(peer.IsBound());
  EXPECT_TRUE(osc.StartSender(peer.Port(), u"::1"_s));
  OSC::SetRunning(true);
  osc.SendValue(u"/six"_s, {OSCArgument::String(u"x"_s)});
  // Comparing the raw bytes also checks padding and tags, which reading the message through a
  // decoder would hide.
  const auto received = peer.Receive();
  ASSERT_TRUE(received);
  EXPECT_EQ(*received, Message("/six", "s", Str("x")));
}

}  // namespace
