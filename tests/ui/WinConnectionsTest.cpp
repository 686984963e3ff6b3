// The connections window: filling, the checks in their order with what each leaves stored, the
// OSC endpoint started on loopback and the MQTT start against a real broker.

#include "DialogWindow.h"
#include "MQTT.h"
#include "MosquittoBroker.h"
#include "OSC.h"
#include "PresetPasswords.h"
#include "PresetReadBack.h"
#include "PresetXML.h"
#include "Presets.h"
#include "QStringPrinter.h"
#include "RecordingAlerts.h"
#include "Screenshot.h"
#include "ShellEnvironment.h"
#include "SilentTcpListener.h"
#include "UdpPeer.h"
#include "WinConnections.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives the connections window through its own widgets and compares the recorded alerts, the
// current preset, the credential store and the OSC and MQTT endpoints with what Save should leave.
// Save deals with OSC before MQTT and stores in stages, so a failure keeps what was stored earlier
// and leaves the window open. OSC is started during Save, while an MQTT attempt ends later through
// the event loop, which is why those tests wait for an alert or for the window to go. The preset
// list and both endpoints are static state shared between tests, and the fixture stops and clears
// the endpoints after each one.
const QString kOSCError = QStringLiteral("OSC Error");
const QString kMQTTError = QStringLiteral("MQTT Error");

// Builds a line in the form the recorder keeps, title, text and button label, as in "OSC Error |
// Error! Invalid send port. | OK".
QString Alert(const QString& title, const QString& text) {
  return title + QStringLiteral(" | ") + text + QStringLiteral(" | OK");
}

// Makes a fresh preset current before each test and shuts both endpoints down afterwards. Tests
// change the preset first and call Open next, since the fields are filled from it on opening.
class WinConnectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    preset = std::make_shared<PresetElementPontrel>();
    // The ID is part of the key under which the password is stored, which the tests look up as
    // Key(2).
    preset->ID = 2;
    Presets::lsPresets().push_back(preset);
    Presets::SetCurrentPreset(preset);
  }
  void TearDown() override {
    // The window goes first, while the endpoints it may be waiting on still exist. It is often
    // null here already, as a successful Save closes it.
    if (window) window->close();
    SettleWindows();
    // The flags, the listener and the broker connection outlive a test. Left alone, a running
    // receiver would keep its port and a pending attempt could report into the next test.
    OSC::ClearRunning();
    if (OSC::Instance().OSCListener) OSC::Instance().OSCListener->Stop();
    MQTT::Instance().brokerConnection.reset();
    MQTT::ClearConnected();
    DrainEvents();
  }

  // The window is held by a guarded pointer, so a null afterwards tells that it was closed and
  // destroyed.
  void Open() { window = ShowDialogWindow(new WinConnections); }
  QLineEdit* Field(const char* name) { return Outlet<QLineEdit>(window, name); }
  QCheckBox* Check(const char* name) { return Outlet<QCheckBox>(window, name); }
  void Type(const char* name, const QString& text) { Field(name)->setText(text); }
  void Save() {
    Outlet<QPushButton>(window, "BtnSave")->click();
    // Lets work queued by the click run before the test looks at the results.
    DrainEvents();
  }
  // OSC off, MQTT on to a broker on loopback.
  void EnterMQTT(int port) {
    Check("ChkOSCEnabled")->setChecked(false);
    Check("ChkMQTTEnabled")->setChecked(true);
    Type("TxBMQTTIP", QStringLiteral("127.0.0.1"));
    Type("TxBMQTTPort", QString::number(port));
  }
  // OSC entries that pass every check, to a peer on loopback that nobody reads.
  void ValidOSC() {
    Check("ChkOSCEnabled")->setChecked(true);
    // The port is free when it is picked and is bound by the receiver only during Save.
    Type("TxBOSCReceivePort", QString::number(UdpPeer::FreePort()));
    // The sink holds this port for the whole test, so what OSC sends has somewhere to arrive.
    Type("TxBOSCSendPort", QString::number(sink.Port()));
    Type("TxBOSCSendIP", QStringLiteral("127.0.0.1"));
  }

  // Gives the tests the credential store they inspect, with its stored secrets and a count of
  // writes.
  ShellEnvironment env;
  RecordingAlerts alerts;
  PresetElementPontrelPtr preset;
  QPointer<WinConnections> window;
  UdpPeer sink;
};

TEST_F(WinConnectionsTest, FillsFromTheCurrentPresetWithThePasswordMasked) {
  preset->OSCEnabled = false;
  // The numbers differ from those of a fresh preset, such as receive port 7000 and MQTT port 1883,
  // so a field that was not filled would show.
  preset->OSCReceivePort = 7001;
  preset->OSCSendPort = 9001;
  preset->OSCSendIP = QStringLiteral("::1");
  preset->MQTTEnabled = true;
  preset->MQTTIP = QStringLiteral("broker.local");
  preset->MQTTPort = 1884;
  preset->MQTTUser = QStringLiteral("mixer");
  preset->MQTTPassword = QStringLiteral("s3cret");
  Open();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Connections"));
  EXPECT_EQ(Outlet<QLabel>(window, "LblTitle")->text(), QStringLiteral("Connections"));
  EXPECT_EQ(Check("ChkOSCEnabled")->text(), QStringLiteral("Enabled"));
  EXPECT_EQ(Outlet<QPushButton>(window, "BtnSave")->text(), QStringLiteral("Save"));
  EXPECT_EQ(Outlet<QPushButton>(window, "BtnDiscard")->text(), QStringLiteral("Discard"));
  for (const char* label : {"LblReceivingFromPort", "LblOSCSendToPortAndIP", "LblMQTTSendToPortAnd",
                            "LblMQTTUser", "LblMQTTPw"}) {
    EXPECT_FALSE(Outlet<QLabel>(window, label)->text().startsWith(u'c')) << label;
  }
  EXPECT_EQ(Field("TxBOSCReceivePort")->text(), QStringLiteral("7001"));
  EXPECT_EQ(Field("TxBOSCSendPort")->text(), QStringLiteral("9001"));
  EXPECT_EQ(Field("TxBOSCSendIP")->text(), QStringLiteral("::1"));
  EXPECT_FALSE(Check("ChkOSCEnabled")->isChecked());
  EXPECT_TRUE(Check("ChkMQTTEnabled")->isChecked());
  EXPECT_EQ(Field("TxBMQTTIP")->text(), QStringLiteral("broker.local"));
  EXPECT_EQ(Field("TxBMQTTPort")->text(), QStringLiteral("1884"));
  EXPECT_EQ(Field("TxBMQTTUser")->text(), QStringLiteral("mixer"));
  QLineEdit* password = Field("TxBMQTTPw");
  EXPECT_EQ(password->text(), QStringLiteral("s3cret"));
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  // The text property still returns the real password; displayText is what appears on the screen.
  EXPECT_FALSE(password->displayText().contains(QStringLiteral("s3cret")));
  EXPECT_TRUE(SaveScreenshot(window, QStringLiteral("WinConnections")));

  // Discard stores nothing.
  Type("TxBMQTTUser", QStringLiteral("someone"));
  Outlet<QPushButton>(window, "BtnDiscard")->click();
  SettleWindows();
  EXPECT_TRUE(window.isNull());
  // The name typed before Discard must not have reached the preset.
  EXPECT_EQ(preset->MQTTUser, QStringLiteral("mixer"));
}

TEST_F(WinConnectionsTest, WithoutACurrentPresetTheWindowClosesAtOnce) {
  // Undoes the fixture's choice before opening, so the window finds no preset to fill its fields
  // from.
  Presets::SetCurrentPreset(nullptr);
  Open();
  SettleWindows();
  EXPECT_TRUE(window.isNull());
}

TEST_F(WinConnectionsTest, EachCheckRaisesItsAlertInOrder) {
  // One row is one complete set of entries with the single alert it must raise. Several rows hold
  // more than one wrong entry, which pins down the order of the checks.
  struct Case {
    bool osc;
    QString receivePort, sendPort, sendIP;
    QString mqttPort, mqttIP;
    QString expected;
  };
  const QString settings = QStringLiteral("Error! Invalid OSC settings.");
  const QString receive = QStringLiteral("Error! Invalid receive port.");
  const QString send = QStringLiteral("Error! Invalid send port.");
  const QString oscIP = QStringLiteral("Error! Invalid OSC IP address.");
  const QString mqttSettings = QStringLiteral("Error! Invalid MQTT settings.");
  // The port range is checked before the address, so 1024 with an empty address gives the port
  // alert.
  const QString mqttPort = QStringLiteral("Error! Invalid MQTT port.");
  const QString mqttIP = QStringLiteral("Error! Invalid MQTT IP address.");
  const QString ok = QStringLiteral("127.0.0.1");
  // Text that is no int gets the settings alert, including a blank before or after the digits and
  // 99999999999, which overflows. A number outside 1025 to 65535 gets the alert of its own port.
  // Both OSC ports are parsed before either range is checked, so 1024 with "abc" is a settings
  // error, and the address comes last, so 65536 with "nonsense" is a send port error.
  const Case cases[] = {
      {true, "", "8000", ok, "", "", Alert(kOSCError, settings)},
      {true, "7000", "", ok, "", "", Alert(kOSCError, settings)},
      {true, " 7000", "8000", ok, "", "", Alert(kOSCError, settings)},
      {true, "7000", "80x", ok, "", "", Alert(kOSCError, settings)},
      {true, "1024", "abc", ok, "", "", Alert(kOSCError, settings)},
      {true, "1024", "8000", ok, "", "", Alert(kOSCError, receive)},
      {true, "65536", "8000", ok, "", "", Alert(kOSCError, receive)},
      {true, "99999999999", "8000", ok, "", "", Alert(kOSCError, settings)},
      {true, "7000", "1024", ok, "", "", Alert(kOSCError, send)},
      {true, "7000", "65536", "nonsense", "", "", Alert(kOSCError, send)},
      {true, "7000", "8000", "localhost", "", "", Alert(kOSCError, oscIP)},
      {true, "7000", "8000", "127.1", "", "", Alert(kOSCError, oscIP)},
      {true, "7000", "8000", "01.2.3.4", "", "", Alert(kOSCError, oscIP)},
      {true, "7000", "8000", "", "", "", Alert(kOSCError, oscIP)},
      {false, "", "", "", "", ok, Alert(kMQTTError, mqttSettings)},
      {false, "", "", "", "1883 ", ok, Alert(kMQTTError, mqttSettings)},
      {false, "", "", "", "1024", "", Alert(kMQTTError, mqttPort)},
      {false, "", "", "", "65536", ok, Alert(kMQTTError, mqttPort)},
      {false, "", "", "", "1883", "", Alert(kMQTTError, mqttIP)},
      {false, "", "", "", "1883", "-broker", Alert(kMQTTError, mqttIP)},
      {false, "", "", "", "1883", "broker_1", Alert(kMQTTError, mqttIP)},
  };
  Open();
  for (const Case& c : cases) {
    // The window is reused for all rows, so the previous row's alert has to go first.
    alerts.Lines.clear();
    // Rows about MQTT switch OSC off, as its empty fields would otherwise stop Save before MQTT is
    // reached.
    Check("ChkOSCEnabled")->setChecked(c.osc);
    Type("TxBOSCReceivePort", c.receivePort);
    Type("TxBOSCSendPort", c.sendPort);
    Type("TxBOSCSendIP", c.sendIP);
    // On for the OSC rows too, with empty MQTT fields: if Save went on after a failed OSC check, a
    // second alert would appear.
    Check("ChkMQTTEnabled")->setChecked(true);
    Type("TxBMQTTPort", c.mqttPort);
    Type("TxBMQTTIP", c.mqttIP);
    Save();
    EXPECT_EQ(alerts.Lines, QStringList{c.expected})
        << c.receivePort.toStdString() << " " << c.sendPort.toStdString() << " "
        << c.sendIP.toStdString() << " " << c.mqttPort.toStdString() << " "
        << c.mqttIP.toStdString();
    // A failed check keeps the window open, and the next row types into it.
    ASSERT_FALSE(window.isNull());
  }
}

TEST_F(WinConnectionsTest, PortsAtTheEdgesAndNumericAddressesOfBothFamiliesPass) {
  for (const QString& ip : {QStringLiteral("::1"), QStringLiteral("127.0.0.1")}) {
    // Save closed the window of the round before, so a new one is opened each time.
    Open();
    Check("ChkOSCEnabled")->setChecked(true);
    // 65535 and 1025 are the outermost ports accepted; 65536 and 1024 raise alerts. OSC really
    // starts here, and the second round asks for the same receive port again.
    Type("TxBOSCReceivePort", QStringLiteral("65535"));
    Type("TxBOSCSendPort", QStringLiteral("1025"));
    Type("TxBOSCSendIP", ip);
    Check("ChkMQTTEnabled")->setChecked(false);
    Save();
    SettleWindows();
    EXPECT_TRUE(alerts.Lines.isEmpty()) << alerts.Lines.join(u'\n').toStdString();
    EXPECT_TRUE(window.isNull()) << ip.toStdString();
    EXPECT_EQ(preset->OSCSendIP, ip);
    EXPECT_EQ(preset->OSCReceivePort, 65535);
    EXPECT_EQ(preset->OSCSendPort, 1025);
  }
  // MQTT ports at the edges pass the checks: what follows is the connection attempt, refused
  // by a closed loopback port.
  for (const QString& port : {QStringLiteral("1025"), QStringLiteral("65535")}) {
    Open();
    alerts.Lines.clear();
    EnterMQTT(port.toInt());
    Save();
    // The refusal arrives through the event loop after Save has returned.
    ASSERT_TRUE(WaitFor([&] { return !alerts.Lines.isEmpty(); }));
    EXPECT_EQ(alerts.Lines,
              QStringList{Alert(kMQTTError, QStringLiteral("Error connecting MQTT! Please check "
                                                           "your settings."))});
    // Address and port are stored before the attempt, so they stay although it failed.
    EXPECT_EQ(preset->MQTTPort, port.toInt());
    // A failed attempt leaves the window open, and the next round opens its own.
    window->close();
  }
}

TEST_F(WinConnectionsTest, BrokerAddressesAreDottedDecimalOrHostNames) {
  const std::pair<const char*, bool> cases[] = {
      {"broker-1.local", true}, {"10.0.0.5", true},  {"999.1.1.1", true}, {"a", true},
      {"-broker", false},       {"broker_1", false}, {"", false},         {"broker-.x", false},
      {"a..b", false},          {"host name", false}};
  for (const auto& [host, valid] : cases)
    EXPECT_EQ(WinConnections::IsValidHost(QString::fromLatin1(host)), valid) << host;
}

TEST_F(WinConnectionsTest, AFailedCheckKeepsWhatWasStoredBeforeIt) {
  // Both parts start switched off, so a check box that was stored can be told from one that was
  // not.
  preset->OSCEnabled = false;
  preset->MQTTEnabled = false;
  preset->MQTTUser = QStringLiteral("old");
  Open();
  // OSC: the check box is stored first, the rest of OSC and all of MQTT are not.
  Check("ChkOSCEnabled")->setChecked(true);
  Type("TxBOSCReceivePort", QStringLiteral("7100"));
  Type("TxBOSCSendPort", QStringLiteral("8100"));
  // A host name fails the address check, the last one for OSC. The valid ports 7100 and 8100 are
  // therefore not stored either, and the receive port stays at 7000.
  Type("TxBOSCSendIP", QStringLiteral("localhost"));
  Check("ChkMQTTEnabled")->setChecked(true);
  Type("TxBMQTTUser", QStringLiteral("new"));
  Type("TxBMQTTPw", QStringLiteral("pw"));
  Save();
  EXPECT_EQ(alerts.Lines.size(), 1);
  EXPECT_TRUE(preset->OSCEnabled);
  EXPECT_EQ(preset->OSCReceivePort, 7000);
  EXPECT_EQ(preset->OSCSendIP, QStringLiteral("127.0.0.1"));
  EXPECT_FALSE(preset->MQTTEnabled);
  EXPECT_EQ(preset->MQTTUser, QStringLiteral("old"));
  // Save stopped before the MQTT part, so the new password did not reach the credential store.
  EXPECT_TRUE(env.credentials.secrets.isEmpty());

  // MQTT: the check box, user and password are stored before its own checks.
  Check("ChkOSCEnabled")->setChecked(false);
  // A number, but below 1025, so it fails the range check after the user and password have been
  // stored.
  Type("TxBMQTTPort", QStringLiteral("80"));
  Type("TxBMQTTIP", QStringLiteral("10.0.0.9"));
  Save();
  // The alert of the first Save is still in the list, so one more makes two.
  EXPECT_EQ(alerts.Lines.size(), 2);
  EXPECT_FALSE(preset->OSCEnabled);
  EXPECT_TRUE(preset->MQTTEnabled);
  EXPECT_EQ(preset->MQTTUser, QStringLiteral("new"));
  EXPECT_EQ(preset->MQTTPassword, QStringLiteral("pw"));
  // The password goes both into the preset and into the credential store under the preset's ID.
  EXPECT_EQ(env.credentials.secrets.value(PresetPasswords::Key(2)), QStringLiteral("pw"));
  // Address and port still hold the fresh preset's values, since they are stored only after both
  // have passed.
  EXPECT_EQ(preset->MQTTIP, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(preset->MQTTPort, 1883);
  EXPECT_FALSE(window.isNull());
}

TEST_F(WinConnectionsTest, SwitchedOffPartsAreNeitherCheckedNorStoredAndTheWindowCloses) {
  // Both flags are raised by hand, without a real endpoint, to see Save lower them when the parts
  // are off.
  OSC::SetRunning(true);
  MQTT::SetConnected(true);
  Open();
  Check("ChkOSCEnabled")->setChecked(false);
  // Entries that would raise alerts if Save looked at them while their part is switched off.
  Type("TxBOSCReceivePort", QStringLiteral("junk"));
  Type("TxBOSCSendIP", QStringLiteral("nowhere"));
  Check("ChkMQTTEnabled")->setChecked(false);
  Type("TxBMQTTPort", QStringLiteral("junk"));
  Type("TxBMQTTIP", QStringLiteral("-bad"));
  Type("TxBMQTTUser", QStringLiteral("u"));
  Type("TxBMQTTPw", QString());
  Save();
  SettleWindows();
  EXPECT_TRUE(alerts.Lines.isEmpty());
  EXPECT_TRUE(window.isNull());
  EXPECT_FALSE(OSC::IsRunning);
  EXPECT_FALSE(MQTT::IsConnected);
  EXPECT_FALSE(preset->OSCEnabled);
  EXPECT_EQ(preset->OSCReceivePort, 7000);
  EXPECT_FALSE(preset->MQTTEnabled);
  // The user name is stored even with MQTT off, while the address and port are left as they were.
  EXPECT_EQ(preset->MQTTUser, QStringLiteral("u"));
  EXPECT_EQ(preset->MQTTIP, QStringLiteral("127.0.0.1"));
  // An unchanged password does not trouble the credential store.
  EXPECT_EQ(env.credentials.writes, 0);
}

// Whatever a field takes, the preset file gives back at the next start.
TEST_F(WinConnectionsTest, PastedTextsAreHeldToWhatThePresetFileReadsBack) {
  Open();
  const QString pasted(40'000, u'a');
  for (const char* name : {"TxBOSCSendIP", "TxBMQTTIP", "TxBMQTTUser", "TxBMQTTPw"}) {
    SCOPED_TRACE(name);
    Field(name)->selectAll();
    // Replaces the selection as a paste does, so the field's own length limit has to cut the text.
    Field(name)->insert(pasted);
    EXPECT_EQ(Field(name)->text().size(), PresetXML::kMaxTextLength);
  }
  // With both parts off there is no check to stop Save, yet the user and password are still
  // stored, so their length must already be right in the field.
  Check("ChkOSCEnabled")->setChecked(false);
  Check("ChkMQTTEnabled")->setChecked(false);
  Save();
  EXPECT_EQ(preset->MQTTUser.size(), PresetXML::kMaxTextLength);
  EXPECT_EQ(preset->MQTTPassword.size(), PresetXML::kMaxTextLength);
  // Writes the preset out and reads it in again; the name at its full permitted length has to come
  // back unchanged.
  EXPECT_EQ(ReadBack(*preset)->MQTTUser, preset->MQTTUser);
}

TEST_F(WinConnectionsTest, OSCStartsOnLoopbackAndSends) {
  Open();
  ValidOSC();
  // ValidOSC picked the port at run time, so the test reads it back from the field.
  const int receivePort = Field("TxBOSCReceivePort")->text().toInt();
  Check("ChkMQTTEnabled")->setChecked(false);
  Save();
  SettleWindows();
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(OSC::IsRunning);
  EXPECT_EQ(OSC::SendPort, sink.Port());
  // The port is asked of the listener itself, which shows that the receiver is bound and not just
  // that the flag is set.
  ASSERT_TRUE(WaitFor([&] {
    return OSC::Instance().OSCListener && OSC::Instance().OSCListener->BoundPort() == receivePort;
  }));
  OSC::Instance().SendAddress(QStringLiteral("/hello"));
  const std::optional<QByteArray> datagram = sink.Receive();
  ASSERT_TRUE(datagram.has_value());
  // An OSC message begins with its address, so the start of the datagram can be compared without
  // decoding the rest.
  EXPECT_TRUE(datagram->startsWith("/hello"));
}

// The receiver binds while Save runs: a port another program holds gets the port alert, keeps
// the window open with the entries stored, and a second Save once the port is free succeeds.
TEST_F(WinConnectionsTest, AReceivePortHeldElsewhereShowsThePortAlertUntilItIsFree) {
  // Keeps a UDP port bound, so the receiver's own bind to it has to fail.
  auto holder = std::make_unique<UdpPeer>();
  const std::uint16_t port = holder->Port();
  Open();
  ValidOSC();
  // Replaces the free port that ValidOSC entered.
  Type("TxBOSCReceivePort", QString::number(port));
  Check("ChkMQTTEnabled")->setChecked(true);
  // Shows how far Save gets: a failed OSC start ends it before the MQTT entries are stored.
  Type("TxBMQTTUser", QStringLiteral("not stored"));
  // The reason for the failed bind goes to standard output, not into the alert, so the output is
  // captured around Save alone.
  testing::internal::CaptureStdout();
  Save();
  const std::string printed = testing::internal::GetCapturedStdout();
  SettleWindows();
  EXPECT_FALSE(window.isNull());
  EXPECT_EQ(alerts.Lines,
            QStringList{
                Alert(kOSCError, QStringLiteral("Error connecting OSC! Please check your settings. "
                                                "Make sure the port is not in use."))});
  EXPECT_NE(printed.find("Address already in use"), std::string::npos) << printed;
  EXPECT_FALSE(OSC::IsRunning);
  // The OSC entries passed their checks and are stored before the start is tried.
  EXPECT_EQ(preset->OSCReceivePort, port);
  EXPECT_NE(preset->MQTTUser, QStringLiteral("not stored"));

  holder.reset();
  alerts.Lines.clear();
  // Without MQTT a successful OSC start is enough for Save to close the window.
  Check("ChkMQTTEnabled")->setChecked(false);
  Save();
  SettleWindows();
  EXPECT_TRUE(alerts.Lines.isEmpty());
  EXPECT_TRUE(window.isNull());
  EXPECT_TRUE(OSC::IsRunning);
  EXPECT_EQ(OSC::Instance().OSCListener->BoundPort(), port);
}

TEST_F(WinConnectionsTest, MQTTConnectsToARealBrokerOrStaysOpenWhenRefused) {
  // The broker knows the user mixer with the password "right", so the first attempt reaches it and
  // is turned down for the password.
  MosquittoBroker broker(QStringLiteral("mixer"), QStringLiteral("right"));
  ASSERT_TRUE(broker.Start());
  Open();
  EnterMQTT(broker.Port());
  Type("TxBMQTTUser", QStringLiteral("mixer"));
  Type("TxBMQTTPw", QStringLiteral("wrong"));
  Save();
  ASSERT_TRUE(WaitFor([&] { return !alerts.Lines.isEmpty(); }));
  EXPECT_EQ(alerts.Lines,
            QStringList{Alert(
                kMQTTError, QStringLiteral("Error connecting MQTT! Please check your settings."))});
  EXPECT_FALSE(MQTT::IsConnected);
  ASSERT_FALSE(window.isNull());

  // The corrected password is saved again and connects.
  Type("TxBMQTTPw", QStringLiteral("right"));
  Save();
  // The window closes only when the connection is made, so its end is the sign to wait for.
  ASSERT_TRUE(WaitFor([&] { return window.isNull(); }));
  EXPECT_TRUE(MQTT::IsConnected);
  // Still the one alert from the refused attempt: success adds none.
  EXPECT_EQ(alerts.Lines.size(), 1);
  EXPECT_EQ(MQTT::IP, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(MQTT::Port, broker.Port());
  EXPECT_EQ(MQTT::User, QStringLiteral("mixer"));
  EXPECT_EQ(MQTT::Password, QStringLiteral("right"));
  EXPECT_EQ(preset->MQTTPort, broker.Port());
  // The second Save has replaced the wrong password in the credential store.
  EXPECT_EQ(env.credentials.secrets.value(PresetPasswords::Key(2)), QStringLiteral("right"));
}

TEST_F(WinConnectionsTest, ASecondSaveWaitsForTheFirstAndClosingMeanwhileIsSafe) {
  // The test needs an attempt that is still open after Save, which calls for a peer that does not
  // answer the MQTT connect.
  SilentTcpListener silent;
  Open();
  EnterMQTT(silent.Port());
  Save();
  ASSERT_TRUE(window->IsAwaitingMQTT());
  // The connection belongs to the MQTT singleton and not to the window, so this pointer stays
  // usable after the window has closed.
  MQTTConnection* pending = MQTT::Instance().brokerConnection.get();
  ASSERT_NE(pending, nullptr);
  const std::uint64_t generation = pending->Generation();

  Save();
  ASSERT_NE(MQTT::Instance().brokerConnection, nullptr);
  // A new start would have changed the generation; the same number shows that the second Save left
  // the running attempt alone.
  EXPECT_EQ(MQTT::Instance().brokerConnection->Generation(), generation);

  // The page closes the dialog while the attempt runs; the attempt's end finds no window.
  window->close();
  SettleWindows();
  ASSERT_TRUE(window.isNull());
  // Ends the attempt by calling the timeout handler directly, without waiting for the timer. The
  // result then has no window to go to and must raise no alert.
  pending->ConnectTimeout_Tick();
  DrainEvents();
  EXPECT_FALSE(MQTT::IsConnected);
  EXPECT_TRUE(alerts.Lines.isEmpty());
}

TEST_F(WinConnectionsTest, AStartReplacedElsewhereDoesNotBlockTheNextSave) {
  SilentTcpListener silent;
  Open();
  EnterMQTT(silent.Port());
  Save();
  ASSERT_TRUE(window->IsAwaitingMQTT());
  // A preset activation starts the endpoint anew: the window's attempt will never finish.
  MQTT::Instance().StartMQTT();
  // The window no longer counts as waiting once another start has taken its attempt's place,
  // although it was never told of an end.
  EXPECT_FALSE(window->IsAwaitingMQTT());
  const std::uint64_t replaced = MQTT::Instance().brokerConnection->Generation();
  Save();
  EXPECT_TRUE(window->IsAwaitingMQTT());
  // A different generation proves that Save began an attempt of its own instead of holding back
  // for the old one.
  EXPECT_NE(MQTT::Instance().brokerConnection->Generation(), replaced);
}

}  // namespace
