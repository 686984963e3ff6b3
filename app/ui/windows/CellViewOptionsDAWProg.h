#pragma once
// One row of the options window's workstation list: the program's name, typed or picked from the
// suggestions, and the surface preset it selects. The user's edits go straight into the entry
// of lsDAWProcesses at `row`, so the scan uses them before the window saves anything.

#include <QWidget>

#include <memory>

namespace Ui {
class CellViewOptionsDAWProg;
}

class QComboBox;

class CellViewOptionsDAWProg : public QWidget {
 public:
  explicit CellViewOptionsDAWProg(QWidget* parent = nullptr);
  ~CellViewOptionsDAWProg() override;

  QComboBox* CoBDAWProgram() const;
  QComboBox* CoBPreset() const;

  void CoBPresetSelectionChanged();
  void CoBDAWProgramSelectionChanged();
  void controlTextDidChange();

  // The row's index in lsDAWProcesses; -1 until the table gives the view a row.
  int row = -1;

 private:
  void StoreProgramName();

  std::unique_ptr<Ui::CellViewOptionsDAWProg> ui_;
};
