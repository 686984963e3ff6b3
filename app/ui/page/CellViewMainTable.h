#pragma once
// One row of the key table: the editor of one key of the current Pontrel preset, its mode and,
// by mode, its OSC address, MQTT topic, program or media keys, and on the strips 1-8 template
// rows the copy of its whole assignment to the same control of all 64 strips. Rows are reused
// for other keys as the table scrolls: filling a row never writes into a key, only the user's
// own edits do. Main thread only.

#include "KeyElementPontrel.h"
#include "StaticState.h"

#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class QComboBox;
class QFontMetrics;

namespace Ui {
class CellViewMainTable;
}

class CellViewMainTable : public QWidget {
  Q_OBJECT

 public:
  explicit CellViewMainTable(QWidget* parent = nullptr);
  ~CellViewMainTable() override;

  // The keys the table shows; rows index them.
  static inline KeyElementList TableKeys;
  // The key of the row that acted or was filled last; the element options window edits it.
  static inline KeyElementPontrelPtr EditedKey;

  // The one-time set-up is still due.
  bool firstTime = true;
  // Index of the edited key in TableKeys.
  int row = -1;
  KeyElementOperatingMode selectedMode = KeyElementOperatingMode::Off;

  // Shows the key at index in TableKeys: its texts, media keys, title and mode, the share
  // buttons on template rows only, then the mode's controls without defaults.
  void Fill(int index);

  void SetupCell();
  // The key at row, which also becomes EditedKey; nullptr when row lies outside TableKeys.
  KeyElementPontrel* SetEditedKey();
  void ShowModeControls(bool withDefaults);

  void CoBModeChanged();
  void BtnOptionsOSC_Click();
  void BtnOptionsMQTT_Click();
  void CoBMacOSKeyChanged();
  void CoBMacOSKeyChangedLeft();
  void CoBMacOSKeyChangedRight();
  void controlTextDidChange(QComboBox* combo);
  void comboBoxWillPopUp(QComboBox* combo);
  void BtnShareTo1to8_Click();

  // A key's caption as its row shows it: a control that a unit may lack is marked with "*".
  static QString Title(const KeyElementPontrel& key);
  // Wide enough for the widest title of the default catalogue in that font.
  static int TitleColumnWidth(const QFontMetrics& metrics);

  // The seven keys a row offers, titled by their display names and tagged by their codes.
  static void FillMediaKeyPopup(QComboBox* popup);
  static std::optional<MediaKey> MediaKeyFromCode(std::uint32_t code);
  // The whole text of every match, in order; an invalid pattern prints why and matches nothing.
  static QStringList RegexMatches(const QString& pattern, const QString& text);
  // Copies the template's assignment to the same control of every strip of every fader unit of
  // the current preset, numbering the first "[N+]" of its addresses from N upwards.
  static void ShareToStrips(const KeyElementPontrel& templateKey);

 private:
  void OpenElementOptions();
  void SetMediaKeyFromPopup(QComboBox* popup, MediaKey KeyElementPontrel::*field);

  std::unique_ptr<Ui::CellViewMainTable> ui_;
};

// No keys and no edited key, as at start, for StaticState::Reset().
inline const bool kCellViewMainTableStaticsRegistered = StaticState::Register([] {
  CellViewMainTable::TableKeys.clear();
  CellViewMainTable::EditedKey.reset();
});
