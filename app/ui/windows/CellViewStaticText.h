#pragma once
// One row of the display window: a channel display's title, its two text lines and its track
// number. Every edit goes straight into the display object of the device's static display list,
// looked up by row at the moment of the edit, and the display's unit sends it. A line holds at
// most 12 characters as a reader counts them: a longer one is cut and the field shows the cut.

#include "OLEDDisplay.h"

#include <QWidget>

#include <memory>

namespace Ui {
class CellViewStaticText;
}
class QLineEdit;

class CellViewStaticText : public QWidget {
 public:
  static constexpr int kMaxLineCharacters = 12;

  explicit CellViewStaticText(QWidget* parent = nullptr);
  ~CellViewStaticText() override;

  void Fill(int row, const OLEDDisplay& display, const QString& localizedLineText);
  // The fields in the order Tab visits them: line 1, line 2, the track number.
  QList<QWidget*> Fields() const;

  void CoBNumberSelectionChanged(int index);
  void controlTextDidChange(QLineEdit* sender);

  // The first max user-perceived characters of text when it has more than max, else text.
  static QString CutToCharacters(const QString& text, int max);

  int row = -1;
  OLEDDisplayPtr currentDisplay;

 private:
  // The display of this row in the device's list; none without a device or past the list's end.
  OLEDDisplayPtr DisplayOfRow() const;

  std::unique_ptr<Ui::CellViewStaticText> ui_;
};
