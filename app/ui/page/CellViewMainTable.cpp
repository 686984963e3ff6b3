/*
 * Shows one key of TableKeys as an editable row and writes the user's edits straight back into it.
 * Fill ties the widget to a row index and may be called again for another row, so the edit
 * handlers look the key up afresh through SetEditedKey before they write. The selected mode
 * decides which group of editors is visible. The share buttons copy the row's key into the
 * matching keys of the current preset's units.
 */
#include "CellViewMainTable.h"

#include "DefaultKeyCatalogue.h"
#include "MediaKeys.h"
#include "MonitorList.h"
#include "PresetElementPontrel.h"
#include "Presets.h"
#include "PrintLine.h"
#include "ViewControllerOrvane.h"
#include "ui_CellViewMainTable.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

// The mode combo's items stand for the mode codes by their index, so the table selects an item
// by the key's code.
struct ModeItem {
  // Stored as the combo item's data, from which ShowModeControls finds the mode again.
  const char* identifier;
  KeyElementOperatingMode mode;
};
// The titles in the constructor are paired with these entries by index, so both lists must change
// together.
constexpr std::array<ModeItem, 6> kModeItems{{
    {"off", KeyElementOperatingMode::Off},
    {"osc", KeyElementOperatingMode::OSC},
    {"mac", KeyElementOperatingMode::Media},
    {"start", KeyElementOperatingMode::Start},
    {"layer", KeyElementOperatingMode::Virtual},
    {"mqtt", KeyElementOperatingMode::MQTT},
}};

constexpr std::array<MediaKey, 7> kPopupKeys{
    MediaKey::None,
    MediaKey::MediaPlayPause,
    MediaKey::VolumeUp,
    MediaKey::VolumeDown,
    MediaKey::VolumeMute,
    MediaKey::MediaNextTrack,
    MediaKey::MediaPreviousTrack,
};

// Searches by display name. A key that is not among the popup's items gives -1, which leaves the
// popup with nothing selected.
void SelectMediaKey(QComboBox* popup, MediaKey key) {
  popup->setCurrentIndex(popup->findText(MediaKeys::KeyDisplayName(key)));
}

// The first "[N+]" of text and N, if text has one.
struct Numbering {
  QString match;
  int base = 0;
};
// "/ch[1+]/fader" gives the match "[1+]" and the base 1. Text without such a number gives nullopt,
// which Numbered takes as "leave the text alone".
std::optional<Numbering> FindNumbering(const QString& text) {
  const QStringList matches =
      CellViewMainTable::RegexMatches(QStringLiteral("\\[([0-9]+)\\+\\]"), text);
  if (matches.isEmpty()) return std::nullopt;
  QString digits = matches.first();
  digits.remove(u'[').remove(u']').remove(u'+');
  bool ok = false;
  const int base = digits.toInt(&ok, 10);
  // Digits too large for an int count from 0.
  return Numbering{matches.first(), ok ? base : 0};
}

// With base 1 and offset 9, "/ch[1+]/fader" becomes "/ch10/fader". Each occurrence of the matched
// text is replaced, but a number with another base, such as "[5+]" beside "[1+]", stays as
// written.
QString Numbered(const QString& text, const std::optional<Numbering>& numbering, int offset) {
  if (!numbering) return text;
  QString result = text;
  // Wide enough for the largest base that reads plus 63.
  return result.replace(numbering->match, QString::number(qint64{numbering->base} + offset));
}

}  // namespace

// Fills the mode combo and connects the signals. The media key popups and the captions wait for
// SetupCell, which the first Fill runs.
CellViewMainTable::CellViewMainTable(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::CellViewMainTable>()) {
  ui_->setupUi(this);
  // One width for every row, so that the editors line up under each other.
  ui_->LblTitle->setFixedWidth(TitleColumnWidth(ui_->LblTitle->fontMetrics()));
  const QString titles[] = {
      //% "Off"
      qtTrId("cTableModeOff"),
      //% "OSC"
      qtTrId("cTableModeOSC"),
      //% "Media Key"
      qtTrId("cTableModeMedia"),
      //% "Start"
      qtTrId("cTableModeStart"),
      //% "Layer"
      qtTrId("cTableModeLayer"),
      //% "MQTT"
      qtTrId("cTableModeMQTT"),
  };
  for (std::size_t i = 0; i < kModeItems.size(); ++i)
    ui_->CoBMode->addItem(titles[i], QString::fromLatin1(kModeItems[i].identifier));

  // Only signals of the user's own edits write into the key: filling a reused row must not.
  connect(ui_->CoBMode, &QComboBox::activated, this, &CellViewMainTable::CoBModeChanged);
  connect(ui_->BtnOptionsOSC, &QPushButton::clicked, this, &CellViewMainTable::BtnOptionsOSC_Click);
  connect(ui_->BtnOptionsMQTT, &QPushButton::clicked, this,
          &CellViewMainTable::BtnOptionsMQTT_Click);
  //% "Values, range, step and receive address or topic of this control"
  const QString options = qtTrId("cTipElementOptions");
  ui_->BtnOptionsOSC->setToolTip(options);
  ui_->BtnOptionsMQTT->setToolTip(options);
  connect(ui_->CoBTableMacOSKey, &QComboBox::activated, this,
          &CellViewMainTable::CoBMacOSKeyChanged);
  connect(ui_->CoBTableMacOSKeyDoubleLeft, &QComboBox::activated, this,
          &CellViewMainTable::CoBMacOSKeyChangedLeft);
  connect(ui_->CoBTableMacOSKeyDoubleRight, &QComboBox::activated, this,
          &CellViewMainTable::CoBMacOSKeyChangedRight);
  for (PathComboBox* combo : {ui_->CoBOSCPath, ui_->CoBMQTTPath, ui_->CoBTableStartPath}) {
    connect(combo->lineEdit(), &QLineEdit::textEdited, this,
            [this, combo] { controlTextDidChange(combo); });
    // A suggestion picked from the list is the user's text as much as a typed one.
    connect(combo, &QComboBox::textActivated, this, [this, combo] { controlTextDidChange(combo); });
    connect(combo, &PathComboBox::WillPopUp, this,
            [this](PathComboBox* c) { comboBoxWillPopUp(c); });
  }
  // One handler serves all six buttons, because sharing copies the whole key and not just the
  // fields of the visible mode.
  for (QPushButton* share :
       {ui_->BtnShare1to8OSC, ui_->BtnShare1to8MQTT, ui_->BtnShare1to8Start, ui_->BtnShare1to8macOS,
        ui_->BtnShare1to8macOSDouble, ui_->BtnShare1to8Layer}) {
    connect(share, &QPushButton::clicked, this, &CellViewMainTable::BtnShareTo1to8_Click);
    //% "Copy this row's assignment to the same control of all 64 channel strips; a number
    // written as [1+] in the address or topic counts up strip by strip"
    share->setToolTip(qtTrId("cTipShare1to8"));
  }
}

CellViewMainTable::~CellViewMainTable() = default;

// Setup has to come first, since the media keys can be selected only once the popups have items.
// An index outside TableKeys is still stored: the widgets keep their old contents, and edits find
// no key to write to while the index stays out of range.
void CellViewMainTable::Fill(int index) {
  row = index;
  if (firstTime) SetupCell();
  if (row < 0 || static_cast<std::size_t>(row) >= TableKeys.size()) return;
  const KeyElementPontrel& key = *TableKeys[static_cast<std::size_t>(row)];
  ui_->CoBOSCPath->setEditText(key.OSCPath());
  ui_->CoBMQTTPath->setEditText(key.MQTTTopic());
  ui_->CoBTableStartPath->setEditText(key.StartProgramPath());
  SelectMediaKey(ui_->CoBTableMacOSKey, key.MediaKeyProp);
  // MediaKeyProp serves both the single popup and the left one of the pair; only the right popup
  // has a field of its own, MediaKeySecond.
  SelectMediaKey(ui_->CoBTableMacOSKeyDoubleLeft, key.MediaKeyProp);
  SelectMediaKey(ui_->CoBTableMacOSKeyDoubleRight, key.MediaKeySecond);
  ui_->LblTitle->setText(Title(key));
  ui_->CoBMode->setCurrentIndex(static_cast<int>(key.OperatingMode()));
  const bool hidden = !key.Is1to8();
  for (QPushButton* share :
       {ui_->BtnShare1to8OSC, ui_->BtnShare1to8macOS, ui_->BtnShare1to8Start,
        ui_->BtnShare1to8Layer, ui_->BtnShare1to8MQTT, ui_->BtnShare1to8macOSDouble}) {
    share->setHidden(hidden);
  }
  // Selecting the index above does not emit activated, so the editors are switched here by hand.
  // Passing false keeps the mere display of a row from writing default values into its key.
  ShowModeControls(false);
}

// Runs once per widget, since a second run would append the media keys to the popups again.
void CellViewMainTable::SetupCell() {
  firstTime = false;
  for (QWidget* stack : {ui_->StackViewTableOSC, ui_->StackViewTableMQTT, ui_->StackViewTableStart,
                         ui_->StackViewTableMacOS, ui_->StackViewTableLayer}) {
    stack->hide();
  }
  FillMediaKeyPopup(ui_->CoBTableMacOSKey);
  FillMediaKeyPopup(ui_->CoBTableMacOSKeyDoubleLeft);
  FillMediaKeyPopup(ui_->CoBTableMacOSKeyDoubleRight);
  ui_->LblLeft->setText(qtTrId("cLeft") + u':');
  ui_->LblRight->setText(qtTrId("cRight") + u':');
  //% "Address"
  ui_->LblAddress->setText(qtTrId("cAddress") + u':');
  //% "Topic"
  ui_->LblTopic->setText(qtTrId("cTopic") + u':');
  //% "Open"
  ui_->LblOpen->setText(qtTrId("cOpen") + u':');
  // One width for the three captions, so that the fields of rows in different modes line up.
  int caption = 0;
  for (QLabel* label : {ui_->LblAddress, ui_->LblTopic, ui_->LblOpen})
    caption = std::max(caption, label->sizeHint().width());
  for (QLabel* label : {ui_->LblAddress, ui_->LblTopic, ui_->LblOpen})
    label->setMinimumWidth(caption);
  //% "OSC address to send to"
  ui_->CoBOSCPath->lineEdit()->setPlaceholderText(qtTrId("cPlaceholderOSCAddress"));
  //% "MQTT topic to publish to"
  ui_->CoBMQTTPath->lineEdit()->setPlaceholderText(qtTrId("cPlaceholderMQTTTopic"));
  //% "Program, document or web address"
  ui_->CoBTableStartPath->lineEdit()->setPlaceholderText(qtTrId("cPlaceholderStartPath"));
}

// TitleColumnWidth measures the titles through this method too, so the asterisk is counted in the
// column's width.
QString CellViewMainTable::Title(const KeyElementPontrel& key) {
  return key.MaybeNotAvailable ? key.ReadableName + u'*' : key.ReadableName;
}

// The titles are gathered once and kept, while their widths are measured on each call because they
// depend on the metrics passed in. A title gathered twice does no harm, as only the widest counts.
int CellViewMainTable::TitleColumnWidth(const QFontMetrics& metrics) {
  // Every unit's list has the same captions: one unit stands for all eight.
  static const QStringList titles = [] {
    QStringList all;
    KeyElementList list;
    for (const auto& build :
         {&DefaultKeyCatalogue::AddTransportKeys, &DefaultKeyCatalogue::AddKeys1to8}) {
      build(list);
      for (const auto& key : list)
        all << Title(*key);
    }
    DefaultKeyCatalogue::AddExtensionKeys(0, list);
    for (const auto& key : list)
      all << Title(*key);
    return all;
  }();
  int widest = 0;
  for (const QString& title : titles)
    widest = std::max(widest, metrics.horizontalAdvance(title));
  return widest;
}

// Looks the row's key up and remembers it in EditedKey. When the index is out of range EditedKey
// keeps its former value, so callers must go by the returned pointer.
KeyElementPontrel* CellViewMainTable::SetEditedKey() {
  if (row < 0 || static_cast<std::size_t>(row) >= TableKeys.size()) return nullptr;
  EditedKey = TableKeys[static_cast<std::size_t>(row)];
  return EditedKey.get();
}

// Takes the mode from the combo and not from the key, so the combo must be set beforehand. The
// result stays in selectedMode, where CoBModeChanged picks it up. With no item selected, both the
// editors and selectedMode stay as they are.
void CellViewMainTable::ShowModeControls(bool withDefaults) {
  KeyElementPontrel* key = SetEditedKey();
  const QString identifier = ui_->CoBMode->currentData().toString();
  if (identifier.isEmpty()) return;
  selectedMode = KeyElementOperatingMode::Off;
  for (const ModeItem& item : kModeItems) {
    if (identifier == QLatin1String(item.identifier)) selectedMode = item.mode;
  }
  // The default values are written only when the user picks the mode and no on value is set yet;
  // an on value entered earlier is kept.
  if (selectedMode == KeyElementOperatingMode::MQTT && withDefaults && key != nullptr &&
      key->ValueOnValue.isEmpty()) {
    key->ValueOnValue = QStringLiteral("on");
    key->ValueOffValue = QStringLiteral("off");
  }
  // An encoder gets a popup for each direction, left and right; other elements get a single one.
  const bool encoder = key != nullptr && key->ElementType == KeyElementType::Encoder;
  const bool media = selectedMode == KeyElementOperatingMode::Media;
  ui_->StackViewTableMacOS->setVisible(media && !encoder);
  ui_->StackViewTableMacOSDouble->setVisible(media && encoder);
  // Off and Virtual share one stack.
  ui_->StackViewTableLayer->setVisible(selectedMode == KeyElementOperatingMode::Off ||
                                       selectedMode == KeyElementOperatingMode::Virtual);
  ui_->StackViewTableOSC->setVisible(selectedMode == KeyElementOperatingMode::OSC);
  ui_->StackViewTableMQTT->setVisible(selectedMode == KeyElementOperatingMode::MQTT);
  ui_->StackViewTableStart->setVisible(selectedMode == KeyElementOperatingMode::Start);
}

// The order matters: ShowModeControls works out selectedMode, which is then stored in the key.
void CellViewMainTable::CoBModeChanged() {
  ShowModeControls(true);
  if (KeyElementPontrel* key = SetEditedKey()) key->SetOperatingMode(selectedMode);
}

void CellViewMainTable::BtnOptionsOSC_Click() { OpenElementOptions(); }

void CellViewMainTable::BtnOptionsMQTT_Click() { OpenElementOptions(); }

// EditedKey is set before the page is asked to show the options. Without a key or a current page
// nothing opens.
void CellViewMainTable::OpenElementOptions() {
  if (SetEditedKey() == nullptr) return;
  if (ViewControllerOrvane* page = ViewControllerOrvane::CurrentPage) page->ShowElementOptions();
}

void CellViewMainTable::CoBMacOSKeyChanged() {
  SetMediaKeyFromPopup(ui_->CoBTableMacOSKey, &KeyElementPontrel::MediaKeyProp);
}

void CellViewMainTable::CoBMacOSKeyChangedLeft() {
  SetMediaKeyFromPopup(ui_->CoBTableMacOSKeyDoubleLeft, &KeyElementPontrel::MediaKeyProp);
}

void CellViewMainTable::CoBMacOSKeyChangedRight() {
  SetMediaKeyFromPopup(ui_->CoBTableMacOSKeyDoubleRight, &KeyElementPontrel::MediaKeySecond);
}

// The member pointer lets one routine serve all three popups. Item data that is no number, or a
// code MediaKeyFromCode rejects, leaves the key's field unchanged.
void CellViewMainTable::SetMediaKeyFromPopup(QComboBox* popup, MediaKey KeyElementPontrel::*field) {
  KeyElementPontrel* key = SetEditedKey();
  if (key == nullptr) return;
  bool ok = false;
  const uint code = popup->currentData().toUInt(&ok);
  if (!ok) return;
  if (const auto mediaKey = MediaKeyFromCode(code)) key->*field = *mediaKey;
}

// Runs on each keystroke and on each picked suggestion, so the key follows the text without a
// separate confirming step. The combo that sent the signal decides which field is written.
void CellViewMainTable::controlTextDidChange(QComboBox* combo) {
  KeyElementPontrel* key = SetEditedKey();
  if (key == nullptr) return;
  const QString text = combo->currentText();
  if (combo == ui_->CoBOSCPath) {
    key->SetOSCPath(text);
  } else if (combo == ui_->CoBMQTTPath) {
    key->SetMQTTTopic(text);
  } else if (combo == ui_->CoBTableStartPath) {
    key->SetStartProgramPath(text);
  }
}

// Rebuilds the address list from the monitor's snapshot at each opening, so it offers what the
// monitor holds at that moment. The other combos keep their items. Restoring the text does not
// emit textEdited, so the key is not written.
void CellViewMainTable::comboBoxWillPopUp(QComboBox* combo) {
  if (combo != ui_->CoBOSCPath) return;
  // Clearing the items would clear the text the row shows, which must stay the key's.
  const QString text = combo->currentText();
  combo->clear();
  for (const OSCElement& entry : lsMonitorElements().Snapshot())
    combo->addItem(entry.Address());
  combo->setEditText(text);
}

void CellViewMainTable::BtnShareTo1to8_Click() {
  if (TableKeys.empty()) return;
  if (KeyElementPontrel* key = SetEditedKey()) ShareToStrips(*key);
}

// The name is what SelectMediaKey searches by, and the code is what SetMediaKeyFromPopup reads
// back.
void CellViewMainTable::FillMediaKeyPopup(QComboBox* popup) {
  for (MediaKey key : kPopupKeys)
    popup->addItem(MediaKeys::KeyDisplayName(key), static_cast<uint>(key));
}

std::optional<MediaKey> CellViewMainTable::MediaKeyFromCode(std::uint32_t code) {
  return MediaKeyFromRaw(code);
}

// Returns whole matches, so "[1+]" keeps its brackets. An invalid pattern is printed and gives the
// same empty list as a text without matches.
QStringList CellViewMainTable::RegexMatches(const QString& pattern, const QString& text) {
  const QRegularExpression expression(pattern);
  if (!expression.isValid()) {
    PrintLine("invalid regex: %s", qPrintable(expression.errorString()));
    return {};
  }
  QStringList matches;
  for (auto it = expression.globalMatch(text); it.hasNext();)
    matches << it.next().captured(0);
  return matches;
}

// Visits the eight strips of up to eight units and overwrites the settings of each key that
// corresponds to t. Without a current preset nothing is changed.
void CellViewMainTable::ShareToStrips(const KeyElementPontrel& t) {
  const auto preset = Presets::CurrentPreset();
  if (!preset) return;
  const auto osc = FindNumbering(t.OSCPath());
  const auto mqtt = FindNumbering(t.MQTTTopic());
  // An empty receive address or topic is replaced by the one used for sending. It is numbered by
  // the match found in the sending text, so only that same bracketed text is replaced in it.
  const QString oscReceive = t.OSCPathReceive().isEmpty() ? t.OSCPath() : t.OSCPathReceive();
  const QString mqttReceive = t.MQTTTopicReceive().isEmpty() ? t.MQTTTopic() : t.MQTTTopicReceive();
  // A preset with fewer than eight units limits the loop, which keeps the indexing below in range.
  const int units = std::min<int>(8, static_cast<int>(preset->KeysExtensions.size()));
  for (int l = 0; l < units; ++l) {
    const KeyElementList& unit = preset->KeysExtensions[static_cast<std::size_t>(l)];
    for (int k = 0; k < 8; ++k) {
      // IDs are 8-bit: a strip past 255 has no key.
      const int id = t.ID + k;
      // All three must agree, so a key that shares only the ID is not overwritten. With t.ID 16,
      // the IDs looked for are 16 to 23.
      const auto target = std::find_if(unit.begin(), unit.end(), [&](const auto& key) {
        return key->ID == id && key->ElementType == t.ElementType &&
               key->EncoderAssignmentModeProp == t.EncoderAssignmentModeProp;
      });
      // A strip without a counterpart is skipped, and the remaining ones are still written.
      if (target == unit.end()) continue;
      KeyElementPontrel& key = **target;
      // Counts strips across units from 0 to 63: the sixth strip of the third unit has l = 2 and k
      // = 5, which gives 21.
      const int offset = 8 * l + k;
      key.SetOSCPath(Numbered(t.OSCPath(), osc, offset));
      key.SetOSCPathReceive(Numbered(oscReceive, osc, offset));
      key.SetMQTTTopic(Numbered(t.MQTTTopic(), mqtt, offset));
      key.SetMQTTTopicReceive(Numbered(mqttReceive, mqtt, offset));
      // The ID and the element type are not among the copied values, so the target remains the
      // same control with new settings.
      key.SetOperatingMode(t.OperatingMode());
      key.ValueOnValue = t.ValueOnValue;
      key.ValueOffValue = t.ValueOffValue;
      key.ValueMin = t.ValueMin;
      key.ValueMax = t.ValueMax;
      key.ValueResolution = t.ValueResolution;
      key.SetStartProgramPath(t.StartProgramPath());
      key.MediaKeyProp = t.MediaKeyProp;
      key.MediaKeySecond = t.MediaKeySecond;
      key.SetAcceptsFeedback(t.AcceptsFeedback());
      key.IgnoreNewValuesWhileTouching = t.IgnoreNewValuesWhileTouching;
    }
  }
}
