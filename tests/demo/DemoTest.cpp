// pontrel-demo end to end, as the README has a newcomer run it: a scripted session on standard
// input presses Play and moves faders while liblo's oscdump and a mosquitto broker listen on
// loopback, and values sent back by oscsend and mosquitto_pub show on the simulated surface.
// Also run with standard input closed, as a measurement runs it, until a signal ends it.

#include "ChildProcess.h"
#include "MosquittoBroker.h"
#include "QStringPrinter.h"
#include "UdpPeer.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <signal.h>

#include <chrono>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// Start-up under the sanitizers takes a few seconds; the bound is generous, the wait is not.
constexpr auto kStartUp = 60s;
constexpr auto kReply = 10s;

// The demo, its window going nowhere whatever display the test runs under.
std::unique_ptr<ChildProcess> StartDemo(const QStringList& arguments, bool closedInput) {
  ChildProcess::Options options;
  options.writableInput = !closedInput;
  options.environment = {u"QT_QPA_PLATFORM=offscreen"_s};
  return std::make_unique<ChildProcess>(QStringLiteral(PONTREL_DEMO), arguments, options);
}

QString FolderOf(const QStringList& lines) {
  static const QString kPrefix = u"demo: settings and presets in "_s;
  for (const QString& line : lines) {
    if (line.startsWith(kPrefix)) return line.mid(kPrefix.size()).section(u' ', 0, 0);
  }
  return {};
}

TEST(DemoTest, AScriptedSessionWorksTheSurfaceWithAnOscPeerAndABroker) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.Start());
  const std::uint16_t dumpPort = UdpPeer::FreePort();
  ChildProcess oscdump(u"oscdump"_s, {u"-L"_s, QString::number(dumpPort)});
  ASSERT_TRUE(oscdump.IsStarted());
  ASSERT_TRUE(WaitFor([&] { return !UdpPeer(false, dumpPort).IsBound(); }));
  const QStringList brokerArgs{u"-h"_s, u"127.0.0.1"_s, u"-p"_s, QString::number(broker.Port())};
  const std::uint16_t receivePort = UdpPeer::FreePort();

  const auto demo =
      StartDemo({u"--osc-send-port"_s, QString::number(dumpPort), u"--osc-receive-port"_s,
                 QString::number(receivePort), u"--mqtt-port"_s, QString::number(broker.Port())},
                false);
  ASSERT_TRUE(demo->IsStarted());
  ASSERT_TRUE(demo->WaitForLineWith(u"demo: type help for the commands"_s, kStartUp))
      << demo->Lines().join(u'\n').toStdString();
  EXPECT_TRUE(demo->WaitForLineWith(
      u"demo: OSC goes to 127.0.0.1:%1 and comes in on port %2"_s.arg(dumpPort).arg(receivePort),
      kReply));
  ASSERT_TRUE(demo->WaitForLineWith(u"demo: MQTT is connected to 127.0.0.1:%1"_s.arg(broker.Port()),
                                    kReply));
  // A subscriber of the test's own, ready once it has seen its probe.
  ChildProcess sub(u"mosquitto_sub"_s, brokerArgs + QStringList{u"-t"_s, u"pontrel/#"_s, u"-v"_s});
  ASSERT_TRUE(WaitFor(
      [&] {
        ChildProcess::Run(u"mosquitto_pub"_s,
                          brokerArgs + QStringList{u"-t"_s, u"pontrel/probe"_s, u"-m"_s, u"x"_s});
        return !sub.WaitForLines(1, 200ms).isEmpty();
      },
      kReply));

  demo->WriteLine(u"help"_s);
  demo->WriteLine(u"tap play"_s);
  demo->WriteLine(u"fader 2 75"_s);
  demo->WriteLine(u"press mute"_s);
  demo->WriteLine(u"fader 2 101"_s);
  // Play sends its on text TRUE and off text FALSE as Booleans.
  QStringList dumped;
  for (const QString& line : oscdump.WaitForLines(2, kReply))
    dumped << line.section(u' ', 1);
  EXPECT_EQ(dumped, (QStringList{u"/play T #T"_s, u"/play F #F"_s}));
  // The fader publishes its value, and the broker's retained copy comes back to the fader.
  EXPECT_TRUE(WaitFor([&] { return sub.Lines().contains(u"pontrel/fader/2 75.0"_s); }, kReply))
      << sub.Lines().join(u'\n').toStdString();
  EXPECT_TRUE(demo->WaitForLineWith(u"surface: fader 2 at 75% (3071 of 4095)"_s, kReply));
  EXPECT_TRUE(demo->WaitForLineWith(u"Commands, one a line"_s));
  EXPECT_TRUE(
      demo->WaitForLineWith(u"demo: mute takes a strip from 1 to 64: press mute 3"_s, kReply));
  EXPECT_TRUE(demo->WaitForLineWith(u"demo: fader STRIP PERCENT"_s, kReply));

  // Values sent to the demo show on the surface.
  ChildProcess::Run(u"oscsend"_s,
                    {u"127.0.0.1"_s, QString::number(receivePort), u"/play"_s, u"i"_s, u"1"_s});
  ChildProcess::Run(u"oscsend"_s, {u"127.0.0.1"_s, QString::number(receivePort), u"/track/1/name"_s,
                                   u"s"_s, u"Hello"_s});
  ChildProcess::Run(u"mosquitto_pub"_s,
                    brokerArgs + QStringList{u"-t"_s, u"pontrel/fader/2"_s, u"-m"_s, u"25"_s});
  EXPECT_TRUE(demo->WaitForLineWith(u"surface: LED play on"_s, kReply));
  EXPECT_TRUE(demo->WaitForLineWith(u"surface: display 1 top line \"Hello\""_s, kReply));
  EXPECT_TRUE(demo->WaitForLineWith(u"surface: fader 2 at 25% (1023 of 4095)"_s, kReply));
  // Nothing else went out: the mistakes sent nothing.
  EXPECT_EQ(oscdump.Lines().size(), 2);

  const QString folder = FolderOf(demo->Lines());
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(folder + u"/data/pontrel/Preset1.qPonPres"_s));
  demo->WriteLine(u"quit"_s);
  EXPECT_EQ(demo->WaitForExit(kReply), 0);
  // The temporary folder goes with the demo.
  EXPECT_FALSE(QFileInfo::exists(folder));
}

// Its receive port is held by another program: the demo says that OSC is off, why, and how to
// choose another port.
TEST(DemoTest, WithStandardInputClosedItRunsOnUntilASignalAndKeepsItsFolder) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  // Free ports, so that no other program's traffic meets this demo.
  const std::uint16_t sendPort = UdpPeer::FreePort();
  const UdpPeer holder;
  ASSERT_TRUE(holder.IsBound());
  const QStringList ports{u"--osc-send-port"_s,    QString::number(sendPort),
                          u"--osc-receive-port"_s, QString::number(holder.Port()),
                          u"--mqtt-port"_s,        QString::number(UdpPeer::FreePort())};
  const auto demo = StartDemo(QStringList{u"--data"_s, data.path()} + ports, true);
  ASSERT_TRUE(demo->IsStarted());
  ASSERT_TRUE(demo->WaitForLineWith(u"demo: standard input has ended"_s, kStartUp))
      << demo->Lines().join(u'\n').toStdString();
  EXPECT_TRUE(demo->IsRunning());
  EXPECT_EQ(FolderOf(demo->Lines()), data.path());
  // OSC runs only when it can listen, so nothing goes out either.
  EXPECT_TRUE(demo->Lines().contains(
      u"demo: OSC is off: it cannot listen on port %1 (another program may hold it), so nothing "
      u"goes to 127.0.0.1:%2 either; choose a free port with --osc-receive-port"_s
          .arg(holder.Port())
          .arg(sendPort)))
      << demo->Lines().join(u'\n').toStdString();
  EXPECT_FALSE(demo->Lines().join(u'\n').contains(u"OSC goes to"_s));

  demo->Signal(SIGTERM);
  EXPECT_EQ(demo->WaitForExit(kReply), 0);
  QFile preset(data.filePath(u"data/pontrel/Preset1.qPonPres"_s));
  ASSERT_TRUE(preset.open(QIODevice::ReadOnly));
  EXPECT_TRUE(preset.readAll().contains("/play"));
  EXPECT_TRUE(QFileInfo::exists(data.filePath(u"config/pontrel/pontrel.conf"_s)));
}

// Ports a preset file holds outside the range, and IPv6 targets: every line on where OSC and
// MQTT go says what the demo does with them, and none contradicts another. The demos run side
// by side, each in a folder of its own holding its preset file.
TEST(DemoTest, PortsOutOfRangeAreToldAsSuchAndIPv6TargetsInBrackets) {
  const QString receivePorts[] = {QString::number(UdpPeer::FreePort()),
                                  QString::number(UdpPeer::FreePort())};
  const QString sendPort = QString::number(UdpPeer::FreePort());
  // Nothing listens there: the demo only says where it connects.
  const QString brokerPort = QString::number(UdpPeer::FreePort());
  const struct {
    const char* label;
    const char* attributes;
    QStringList options;
    QStringList told;
  } rows[] = {
      {"all out of range",
       R"(OSCReceivePort="-5" OSCSendPort="70000" MQTTPort="-5")",
       {},
       {u"demo: OSC is off: the receive port -5 is out of range 0 to 65535, so nothing is sent "
        u"either; choose a port with --osc-receive-port"_s,
        u"demo: MQTT is off: the broker port -5 is out of range 0 to 65535; choose a port with "
        u"--mqtt-port"_s}},
      {"send port out of range",
       R"(OSCSendPort="70000" OSCSendIP="::1" MQTTIP="::1")",
       {u"--osc-receive-port"_s, receivePorts[0], u"--mqtt-port"_s, brokerPort},
       {u"demo: OSC comes in on port %1 but sends nothing: the send port 70000 is out of range 0 "
        u"to 65535; choose a port with --osc-send-port"_s.arg(receivePorts[0]),
        u"demo: MQTT goes to the broker at [::1]:%1"_s.arg(brokerPort)}},
      {"IPv6 target",
       R"(OSCSendIP="::1")",
       {u"--osc-receive-port"_s, receivePorts[1], u"--osc-send-port"_s, sendPort, u"--mqtt-port"_s,
        brokerPort},
       {u"demo: OSC goes to [::1]:%1 and comes in on port %2"_s.arg(sendPort, receivePorts[1]),
        u"demo: MQTT goes to the broker at 127.0.0.1:%1"_s.arg(brokerPort)}},
  };
  std::vector<std::unique_ptr<QTemporaryDir>> folders;
  std::vector<std::unique_ptr<ChildProcess>> demos;
  for (const auto& row : rows) {
    auto& data = folders.emplace_back(std::make_unique<QTemporaryDir>());
    ASSERT_TRUE(data->isValid());
    ASSERT_TRUE(QDir().mkpath(data->filePath(u"data/pontrel"_s)));
    QFile preset(data->filePath(u"data/pontrel/Preset1.qPonPres"_s));
    ASSERT_TRUE(preset.open(QIODevice::WriteOnly));
    preset.write(QByteArray(R"(<?xml version="1.0" encoding="utf-8"?><Preset Dev="Orvane" )") +
                 row.attributes + "><Eles/><Txts/></Preset>");
    preset.close();
    demos.push_back(StartDemo(QStringList{u"--data"_s, data->path()} + row.options, true));
    ASSERT_TRUE(demos.back()->IsStarted());
  }
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].label);
    ChildProcess& demo = *demos[i];
    ASSERT_TRUE(demo.WaitForLineWith(u"demo: standard input has ended"_s, kStartUp))
        << demo.Lines().join(u'\n').toStdString();
    QStringList told;
    for (const QString& line : demo.Lines()) {
      if (line.contains(u"goes to"_s) || line.contains(u"comes in"_s) ||
          line.contains(u"is off"_s) || line.contains(u"cannot listen"_s)) {
        told << line;
      }
    }
    EXPECT_EQ(told, rows[i].told) << demo.Lines().join(u'\n').toStdString();
    demo.Signal(SIGTERM);
    EXPECT_EQ(demo.WaitForExit(kReply), 0);
  }
}

}  // namespace
