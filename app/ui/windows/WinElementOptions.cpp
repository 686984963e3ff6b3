/*
 * Shows one key's assignment in an edit form and writes it back on Save. The constructor wires the
 * buttons and calls Fill, which sets the labels, offers suggestions, shows the parts that suit the
 * key's type and mode, and loads the key's values last. Numbers pass through a pair of helpers:
 * FormatValueText writes them for the locale, ReadValueText parses them again. BtnSaveClick reads
 * all three numbers before it touches the key, so a rejected entry leaves the key as it was.
 */
#include "WinElementOptions.h"

#include "Alerts.h"
#include "DialogKeys.h"
#include "MQTT.h"
#include "NumberText.h"
#include "TextFields.h"
#include "ui_WinElementOptions.h"

#include <cmath>

namespace {

// Enough digits for the default step: 1e-5 is formatted as 0.0000100000 and trimmed to 0.00001.
constexpr int kMaxFractionDigits = 10;
// A step this small would never move the value; such steps are stored as the default step.
constexpr double kSmallestResolution = 1e-11;
constexpr double kDefaultResolution = 1e-5;

QString DecimalSeparator() { return QLocale().decimalPoint(); }

}  // namespace

WinElementOptions::WinElementOptions(KeyElementPontrelPtr editedKey, QWidget* parent)
    : QWidget(parent, Qt::Window),
      CurrentElement(std::move(editedKey)),
      ui_(new Ui::WinElementOptions) {
  ui_->setupUi(this);
  DialogKeys::Install(this, ui_->BtnSave);
  // Closing ends in deletion, so the window has to be created with new, and a plain pointer to it
  // is not usable after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  for (QComboBox* combo : {ui_->CobSendValueOn, ui_->CobSendValueOff, ui_->CobValueMin,
                           ui_->CobValueMax, ui_->CobValueResolution})
    TextFields::SuggestWithoutCompleting(combo);
  TextFields::HoldToStoredLength(ui_->TxBReceiveAddress);
  connect(ui_->BtnSave, &QPushButton::clicked, this, &WinElementOptions::BtnSaveClick);
  connect(ui_->BtnDiscard, &QPushButton::clicked, this, &WinElementOptions::BtnDiscardClick);
  Fill();
}

// Defined here because the header only forward-declares Ui::WinElementOptions, and unique_ptr
// needs the complete type to delete it.
WinElementOptions::~WinElementOptions() = default;

// One object shared by all calls and overwritten by each FormatValueText, which is why it must
// stay on one thread.
QLocale& WinElementOptions::ValueFormatter() {
  static QLocale formatter;
  return formatter;
}

QString WinElementOptions::FormatValueText(double value) {
  QLocale& formatter = ValueFormatter();
  // Taken afresh on each call so that a changed default locale is followed. The assignment also
  // resets the number options, so they have to be set after it.
  formatter = QLocale();
  // With grouping, a German 1000.5 would be shown as 1.000,5, and ReadValueText would turn that
  // into 1.000.5, which is no number.
  formatter.setNumberOptions(QLocale::OmitGroupSeparator);
  QString text = formatter.toString(value, 'f', kMaxFractionDigits);
  const QString point = formatter.decimalPoint();
  const qsizetype at = text.indexOf(point);
  // Infinity and NaN have no fraction to trim.
  if (at < 0 || !std::isfinite(value)) return text;
  const QString zero = formatter.zeroDigit();
  // Stops at the separator, so zeros of the whole part survive: 100.0000000000 shrinks to "100."
  // and then to "100", while 0.5000000000 ends as "0.5".
  while (text.endsWith(zero) && text.size() > at + point.size())
    text.chop(zero.size());
  if (text.endsWith(point)) text.chop(point.size());
  return text;
}

std::optional<double> WinElementOptions::ReadValueText(const QString& text) {
  QString plain = text;
  // Only the locale's separator is replaced, so under a comma locale both "0,5" and "0.5" arrive
  // as "0.5".
  plain.replace(DecimalSeparator(), QStringLiteral("."));
  const std::optional<double> value = NumberText::ToDouble(plain);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

void WinElementOptions::Fill() {
  //% "Options"
  setWindowTitle(qtTrId("sOptions"));
  ui_->BtnSave->setText(qtTrId("sSave"));
  ui_->BtnDiscard->setText(qtTrId("sDiscard"));
  //% "Off"
  ui_->TxtSendValueOff->setText(qtTrId("vOff"));
  //% "On"
  ui_->TxTSendValueOn->setText(qtTrId("vOn"));
  ui_->LblTitle->setText(qtTrId("sOptions"));
  ui_->LblSubtitleOptions->setText(qtTrId("sOptions"));
  //% "Receive"
  ui_->LblSubtitleReceive->setText(qtTrId("cReceive"));
  //% "Value"
  ui_->LblValue->setText(qtTrId("cValue"));
  ui_->LblValue2->setText(qtTrId("cValue"));
  //% "Resolution"
  ui_->LblResolution->setText(qtTrId("cResolution"));
  //% "Address"
  ui_->TxtReceiveAddress->setText(qtTrId("cAddress"));
  //% "Ignore new values while the fader is touched"
  ui_->ChkReceiveIgnoreWhileTouching->setText(qtTrId("tOptionsPdDlgIgnoreFaderUpdates"));
  ui_->ChkReceiveEnabled->setText(qtTrId("sEnabled"));

  const KeyElementPontrel* key = CurrentElement.get();
  if (key == nullptr) {
    // Whoever opens the window shows it after construction; the close has to come after that.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return;
  }

  // The suggestions use the locale's separator, to look like the formatted values: "0,5" under a
  // comma locale.
  const QString s = DecimalSeparator();
  const QStringList rangeSuggestions = {QStringLiteral("0"), QStringLiteral("1"),
                                        u'0' + s + u'1',     u'0' + s + QStringLiteral("00001"),
                                        u'0' + s + u'5',     QStringLiteral("100")};
  ui_->CobValueMax->addItems(rangeSuggestions);
  ui_->CobValueMin->addItems(rangeSuggestions);
  ui_->CobValueResolution->addItems(rangeSuggestions);

  const bool mqtt = key->OperatingMode() == KeyElementOperatingMode::MQTT;
  const QStringList sendSuggestions =
      mqtt ? QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("on"),
                         QStringLiteral("off")}
           : QStringList{QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("0"),
                         u'0' + s + u'5',        QStringLiteral("1"),     QStringLiteral("text"),
                         QStringLiteral("Auto")};
  ui_->CobSendValueOn->addItems(sendSuggestions);
  ui_->CobSendValueOff->addItems(sendSuggestions);

  const KeyElementType type = key->ElementType;
  // A type in neither group sees neither grid. Only visibility depends on the type: Save reads and
  // checks the range for a Knob as well.
  ui_->GridSendValueIfKnob->setVisible(type == KeyElementType::Knob);
  ui_->GridSendValueIfContinous->setVisible(type == KeyElementType::Encoder ||
                                            type == KeyElementType::Fader ||
                                            type == KeyElementType::VUMeter);

  switch (key->OperatingMode()) {
    case KeyElementOperatingMode::MQTT:
      ui_->LblTitle->setText(QStringLiteral("MQTT"));
      ui_->TxtReceiveAddress->setText(QStringLiteral("Topic"));
      // An empty receive topic shows the key's MQTTTopic instead. Save then passes the shown text
      // to SetMQTTTopicReceive, even if the user left it alone.
      ui_->TxBReceiveAddress->setText(key->MQTTTopicReceive().isEmpty() ? key->MQTTTopic()
                                                                        : key->MQTTTopicReceive());
      break;
    case KeyElementOperatingMode::OSC:
      ui_->LblTitle->setText(QStringLiteral("OSC"));
      ui_->TxBReceiveAddress->setText(key->OSCPathReceive().isEmpty() ? key->OSCPath()
                                                                      : key->OSCPathReceive());
      //% "Release"
      ui_->TxtSendValueOff->setText(qtTrId("cRelease"));
      //% "Press"
      ui_->TxTSendValueOn->setText(qtTrId("cPress"));
      ui_->ChkReceiveIgnoreWhileTouching->setVisible(false);
      break;
    default:
      break;
  }

  // Has to follow addItems: adding to an empty combo box selects its first item, which would
  // replace the key's value.
  ui_->CobSendValueOn->setCurrentText(key->ValueOnValue);
  ui_->CobSendValueOff->setCurrentText(key->ValueOffValue);
  ui_->CobValueMin->setCurrentText(FormatValueText(key->ValueMin));
  ui_->CobValueMax->setCurrentText(FormatValueText(key->ValueMax));
  ui_->CobValueResolution->setCurrentText(FormatValueText(key->ValueResolution));
  ui_->ChkReceiveEnabled->setChecked(key->AcceptsFeedback());
  ui_->ChkReceiveIgnoreWhileTouching->setChecked(key->IgnoreNewValuesWhileTouching);
}

void WinElementOptions::BtnSaveClick() {
  KeyElementPontrel* key = CurrentElement.get();
  if (key == nullptr) return;
  const std::optional<double> min = ReadValueText(ui_->CobValueMin->currentText());
  const std::optional<double> max = ReadValueText(ui_->CobValueMax->currentText());
  const std::optional<double> resolution = ReadValueText(ui_->CobValueResolution->currentText());
  // Equal limits fail too: 0 to 0 is refused, 0 to 1 passes. Nothing has been written to the key
  // yet.
  if (!min || !max || !resolution || *min >= *max) {
    //% "Error! Invalid value settings. Please make sure it is a number."
    // The alert belongs to this window and goes with it.
    Alerts::Current().ShowOK(
        this, Alerts::Style::Critical, QStringLiteral("Value Error"),
        qtTrId("Error! Invalid value settings. Please make sure it is a number."));
    return;
  }
  key->ValueMin = *min;
  key->ValueMax = *max;
  // Zero and negative steps also fall below the limit, so 0 or -1 is stored as 0.00001, while 0.5
  // is kept.
  key->ValueResolution = *resolution < kSmallestResolution ? kDefaultResolution : *resolution;
  key->SetAcceptsFeedback(ui_->ChkReceiveEnabled->isChecked());
  key->IgnoreNewValuesWhileTouching = ui_->ChkReceiveIgnoreWhileTouching->isChecked();
  key->ValueOnValue = ui_->CobSendValueOn->currentText();
  key->ValueOffValue = ui_->CobSendValueOff->currentText();

  const QString address = ui_->TxBReceiveAddress->text();
  switch (key->OperatingMode()) {
    case KeyElementOperatingMode::MQTT: {
      // Read before SetMQTTTopicReceive below, since afterwards there would be no earlier topic to
      // compare with. It uses the same fallback as Fill, so an untouched box counts as unchanged.
      const QString old =
          key->MQTTTopicReceive().isEmpty() ? key->MQTTTopic() : key->MQTTTopicReceive();
      MQTT& mqtt = MQTT::Instance();
      // A new topic is subscribed at once only while connected; the key stores it either way. An
      // empty one is never subscribed, and the next opening shows MQTTTopic for it.
      if (MQTT::IsConnected && address != old && !address.isEmpty() && mqtt.brokerConnection)
        mqtt.brokerConnection->Subscribe(address, 0);
      key->SetMQTTTopicReceive(address);
      break;
    }
    case KeyElementOperatingMode::OSC:
      key->SetOSCPathReceive(address);
      break;
    default:
      break;
  }
  // Qt defers the deletion to the event loop, so closing from within the button's own click is
  // fine.
  close();
}

void WinElementOptions::BtnDiscardClick() { close(); }
