#pragma once
// The static display texts: for every static display of the device its track number and two
// text lines, edited straight into the device's display objects, and the switch of static
// display mode for the current Pontrel preset. Save records the displays that differ from their
// defaults in the current preset and in the device's saved list. Main thread only.

#include <QWidget>

#include <memory>

namespace Ui {
class WinDisplay;
}
class CellViewStaticText;

class WinDisplay : public QWidget {
 public:
  explicit WinDisplay(QWidget* parent = nullptr);
  ~WinDisplay() override;

  void BtnClearClick();
  // Saves, then closes the window.
  void BtnSaveClick();
  void ChkActivateStaticTextCheckedChanged();

  void ClearStaticTexts();
  void SaveStaticTexts();

  CellViewStaticText* Cell(int row) const;

  QString localizedLineText = QStringLiteral("Line");

 private:
  void windowDidLoad();
  void ReloadTable();
  void ChainTabOrder();

  std::unique_ptr<Ui::WinDisplay> ui_;
};
