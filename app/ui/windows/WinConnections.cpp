/*
 * Edits the OSC and MQTT settings of the current preset and starts the connections with them. A
 * save is queued, then handles OSC first and goes on to MQTT when OSC is off or has started. Ports
 * and addresses are checked before they are stored, and the first failure raises one alert and
 * leaves the window open. The broker's answer comes later through a callback, which closes the
 * window on success. While that attempt is pending, another save does nothing.
 */
#include "WinConnections.h"

#include "Alerts.h"
#include "DialogKeys.h"
#include "MQTT.h"
#include "NumberText.h"
#include "OSC.h"
#include "PresetPasswords.h"
#include "Presets.h"
#include "TextFields.h"
#include "ui_WinConnections.h"

#include <QPointer>
#include <QRegularExpression>

#include <arpa/inet.h>

namespace {

// Both ends are accepted: 1024 is refused, 1025 and 65535 pass.
constexpr int kMinPort = 1025;
constexpr int kMaxPort = 65535;

const QString kOSCError = QStringLiteral("OSC Error");
const QString kMQTTError = QStringLiteral("MQTT Error");

}  // namespace

WinConnections::WinConnections(QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(new Ui::WinConnections) {
  ui_->setupUi(this);
  DialogKeys::Install(this, ui_->BtnSave);
  // Closing also deletes the window, so queued calls and callbacks have to allow for it being
  // gone.
  setAttribute(Qt::WA_DeleteOnClose);
  // The port fields are missing from this list because they are stored as numbers, not as text.
  for (QLineEdit* field : {ui_->TxBOSCSendIP, ui_->TxBMQTTIP, ui_->TxBMQTTUser, ui_->TxBMQTTPw})
    TextFields::HoldToStoredLength(field);
  //% "Connections"
  setWindowTitle(qtTrId("cConnections"));
  ui_->LblTitle->setText(qtTrId("cConnections"));
  //% "Enabled"
  ui_->ChkOSCEnabled->setText(qtTrId("sEnabled"));
  ui_->ChkMQTTEnabled->setText(qtTrId("sEnabled"));
  //% "Password"
  ui_->LblMQTTPw->setText(qtTrId("cConPassword"));
  //% "User"
  ui_->LblMQTTUser->setText(qtTrId("cConUser"));
  //% "Broker address and port"
  ui_->LblMQTTSendToPortAnd->setText(qtTrId("cConBrokerPortAndIP"));
  //% "Send to address and port"
  ui_->LblOSCSendToPortAndIP->setText(qtTrId("cConSendToPortandIP"));
  //% "Receiving from port"
  ui_->LblReceivingFromPort->setText(qtTrId("cConReceivingFromPort"));
  //% "Save"
  ui_->BtnSave->setText(qtTrId("sSave"));
  //% "Discard"
  ui_->BtnDiscard->setText(qtTrId("sDiscard"));

  connect(ui_->BtnSave, &QPushButton::clicked, this, &WinConnections::BtnSaveClick);
  connect(ui_->BtnDiscard, &QPushButton::clicked, this, &WinConnections::BtnDiscardClick);
  windowDidLoad();
}

// Defined here, where the ui class is complete, so that the unique pointer can delete it.
WinConnections::~WinConnections() = default;

void WinConnections::windowDidLoad() {
  const PresetElementPontrelPtr preset = Presets::CurrentPreset();
  if (!preset) {
    // Whoever opens the window shows it after construction; the close has to come after that.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return;
  }
  // The fields receive copies of the preset's values; edits reach the preset when they are saved,
  // so Discard has nothing to undo.
  ui_->TxBOSCReceivePort->setText(QString::number(preset->OSCReceivePort));
  ui_->TxBOSCSendPort->setText(QString::number(preset->OSCSendPort));
  ui_->TxBOSCSendIP->setText(preset->OSCSendIP);
  ui_->ChkOSCEnabled->setChecked(preset->OSCEnabled);
  ui_->TxBMQTTUser->setText(preset->MQTTUser);
  ui_->TxBMQTTPw->setText(preset->MQTTPassword);
  ui_->TxBMQTTPort->setText(QString::number(preset->MQTTPort));
  ui_->TxBMQTTIP->setText(preset->MQTTIP);
  ui_->ChkMQTTEnabled->setChecked(preset->MQTTEnabled);
}

void WinConnections::BtnDiscardClick() { close(); }

void WinConnections::BtnSaveClick() {
  // The click handler returns before the settings are applied. With this window as the context
  // object, Qt drops the queued call if the window is destroyed first.
  QMetaObject::invokeMethod(
      this, [this] { ApplyConnectionSettings(); }, Qt::QueuedConnection);
}

void WinConnections::ShowErrorAlert(const QString& text, const QString& title) {
  // The English text doubles as the translation id, so a changed wording needs the same change in
  // the id comment above its use. The title is shown as given. The temporary byte array lives
  // until the end of the statement, which keeps the pointer valid during the lookup.
  Alerts::Current().ShowOK(this, Alerts::Style::Critical, title, qtTrId(text.toUtf8().constData()));
}

bool WinConnections::IsAwaitingMQTT() const {
  // A start that a newer one replaced never finishes: only the connection this window started,
  // still connecting, counts.
  const auto& connection = MQTT::Instance().brokerConnection;
  // If this window awaits generation 4 and the connection is by now generation 5, the result is
  // false although the flag is still set, so Save works again.
  return awaitingMQTT_ && connection && connection->Generation() == awaitedGeneration_ &&
         connection->IsConnectPending();
}

std::optional<int> WinConnections::ReadPort(const QString& text) {
  // Nothing is returned for text that is no number. The range is left to IsValidPort, which lets
  // the caller show a different alert for a number out of range.
  const std::optional<std::int32_t> port = NumberText::ToInt32(text);
  if (!port) return std::nullopt;
  return *port;
}

bool WinConnections::IsValidPort(int port) { return port >= kMinPort && port <= kMaxPort; }

bool WinConnections::IsNumericAddress(const QString& text) {
  // The address is passed on as a C string, which ends at its first null character, so text after
  // one would escape the check.
  if (text.contains(QChar(u'\0'))) return false;
  const QByteArray address = text.toUtf8();
  // Large enough for the 16 bytes of an IPv6 address, and so for the 4 of an IPv4 one too. The
  // bytes are not used; the return value of 1 is what tells a valid address.
  unsigned char buffer[sizeof(in6_addr)];
  // No name is looked up: "localhost" fails here, though IsValidHost accepts it for the broker.
  return ::inet_pton(AF_INET6, address.constData(), buffer) == 1 ||
         ::inet_pton(AF_INET, address.constData(), buffer) == 1;
}

bool WinConnections::IsValidHost(const QString& text) {
  // The patterns are static, so they are built at the first call and then reused.
  static const QRegularExpression ipv4(QStringLiteral(
      R"(^(([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])\.){3}([0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5])$)"));
  static const QRegularExpression hostName(QStringLiteral(
      R"(^(([a-zA-Z0-9]|[a-zA-Z0-9][a-zA-Z0-9\-]*[a-zA-Z0-9])\.)*([A-Za-z0-9]|[A-Za-z0-9][A-Za-z0-9\-]*[A-Za-z0-9])$)"));
  // A host name is made of labels joined by dots, with hyphens inside a label but not at its ends:
  // "my-host.local" passes, "-host" does not. A colon fits neither pattern, so IPv6 addresses are
  // refused for the broker.
  return ipv4.match(text).hasMatch() || hostName.match(text).hasMatch();
}

void WinConnections::ApplyConnectionSettings() {
  const PresetElementPontrelPtr preset = Presets::CurrentPreset();
  // The preset is fetched anew because it can have changed since the window was filled. A save
  // during a pending broker attempt ends here, before anything is stored.
  if (!preset || IsAwaitingMQTT()) return;
  preset->OSCEnabled = ui_->ChkOSCEnabled->isChecked();
  if (!preset->OSCEnabled) {
    // With OSC off its fields are neither checked nor stored, and the save goes on to MQTT.
    OSC::ClearRunning();
  } else if (!ApplyOSCSettings(*preset)) {
    // The alert has been shown by then; stopping keeps the MQTT settings untouched and avoids a
    // second alert.
    return;
  }
  ApplyMQTTSettings(*preset);
}

bool WinConnections::ApplyOSCSettings(PresetElementPontrel& preset) {
  const std::optional<int> receivePort = ReadPort(ui_->TxBOSCReceivePort->text());
  const std::optional<int> sendPort = ReadPort(ui_->TxBOSCSendPort->text());
  const QString sendIP = ui_->TxBOSCSendIP->text();
  // Both ports have to be numbers before either is dereferenced for its range check.
  if (!receivePort || !sendPort) {
    //% "Error! Invalid OSC settings."
    ShowErrorAlert(QStringLiteral("Error! Invalid OSC settings."), kOSCError);
    return false;
  }
  if (!IsValidPort(*receivePort)) {
    //% "Error! Invalid receive port."
    ShowErrorAlert(QStringLiteral("Error! Invalid receive port."), kOSCError);
    return false;
  }
  if (!IsValidPort(*sendPort)) {
    //% "Error! Invalid send port."
    ShowErrorAlert(QStringLiteral("Error! Invalid send port."), kOSCError);
    return false;
  }
  if (!IsNumericAddress(sendIP)) {
    //% "Error! Invalid OSC IP address."
    ShowErrorAlert(QStringLiteral("Error! Invalid OSC IP address."), kOSCError);
    return false;
  }
  // The ports and the address are stored once all checks have passed, so a refused entry leaves
  // the preset's former ones in place. They stay stored if the start below fails.
  preset.OSCReceivePort = *receivePort;
  preset.OSCSendPort = *sendPort;
  preset.OSCSendIP = sendIP;
  OSC& osc = OSC::Instance();
  bool ok = osc.StartListener(*receivePort);
  // The sender is started after the listener has succeeded, so a receive port in use is reported
  // without trying the sender.
  if (ok) ok = osc.StartSender(*sendPort, sendIP);
  OSC::SetRunning(ok);
  if (!OSC::IsRunning) {
    //% "Error connecting OSC! Please check your settings. Make sure the port is not in use."
    ShowErrorAlert(QStringLiteral("Error connecting OSC! Please check your settings. Make sure the "
                                  "port is not in use."),
                   kOSCError);
    return false;
  }
  return true;
}

void WinConnections::ApplyMQTTSettings(PresetElementPontrel& preset) {
  // The switch, the password and the user are stored before the broker's address and port are
  // checked, so they are kept when MQTT is off or a check fails.
  preset.MQTTEnabled = ui_->ChkMQTTEnabled->isChecked();
  const QString password = ui_->TxBMQTTPw->text();
  const QString user = ui_->TxBMQTTUser->text();
  // The credential store is asked only when the password changed: an unchanged one is stored.
  if (password != preset.MQTTPassword) PresetPasswords::Set(preset, password);
  preset.MQTTUser = user;
  if (!preset.MQTTEnabled) {
    MQTT::ClearConnected();
    // With MQTT off there is no answer to wait for, so the save is complete and the window closes.
    close();
    return;
  }
  const QString ip = ui_->TxBMQTTIP->text();
  const std::optional<int> port = ReadPort(ui_->TxBMQTTPort->text());
  if (!port) {
    //% "Error! Invalid MQTT settings."
    ShowErrorAlert(QStringLiteral("Error! Invalid MQTT settings."), kMQTTError);
    return;
  }
  if (!IsValidPort(*port)) {
    //% "Error! Invalid MQTT port."
    ShowErrorAlert(QStringLiteral("Error! Invalid MQTT port."), kMQTTError);
    return;
  }
  if (!IsValidHost(ip)) {
    //% "Error! Invalid MQTT IP address."
    ShowErrorAlert(QStringLiteral("Error! Invalid MQTT IP address."), kMQTTError);
    return;
  }
  preset.MQTTIP = ip;
  preset.MQTTPort = *port;
  // StartMQTT is given nothing but the callback, so the settings are put into MQTT's static
  // members before the call.
  MQTT::IP = preset.MQTTIP;
  MQTT::Port = preset.MQTTPort;
  MQTT::User = preset.MQTTUser;
  MQTT::Password = preset.MQTTPassword;

  // The page may close and delete this window while the attempt runs.
  awaitingMQTT_ = true;
  MQTT& mqtt = MQTT::Instance();
  // The guarded pointer turns null when the window is deleted, and the answer is then dropped. The
  // waiting flag is set before the call so that an answer given during it would not be
  // overwritten.
  mqtt.StartMQTT([self = QPointer<WinConnections>(this)](bool connected) {
    if (self) self->MQTTStartFinished(connected);
  });
  // Read after the start, when the connection is the one this window has to wait for.
  // IsAwaitingMQTT compares against this number.
  if (mqtt.brokerConnection) awaitedGeneration_ = mqtt.brokerConnection->Generation();
}

void WinConnections::MQTTStartFinished(bool connected) {
  // Cleared on failure as well, so the user can correct the fields and save again in the same
  // window.
  awaitingMQTT_ = false;
  if (connected) {
    close();
    return;
  }
  //% "Error connecting MQTT! Please check your settings."
  ShowErrorAlert(QStringLiteral("Error connecting MQTT! Please check your settings."), kMQTTError);
}
