#pragma once
// The application's settings: the workstation list of the automatic preset switching, what
// happens while no listed workstation runs, whether presets switch automatically, whether the
// application starts minimised and whether it starts with the desktop session (its autostart
// entry). Read from the user defaults and the autostart folder on opening, written by Save.
// Edits of the list reach the in-memory list at once. A top-level window that deletes itself
// when closed. Main thread only.

#include <QStringList>
#include <QWidget>

#include <memory>

namespace Ui {
class WinOptions;
}

class CellViewOptionsDAWProg;

class WinOptions : public QWidget {
 public:
  explicit WinOptions(QWidget* parent = nullptr);
  ~WinOptions() override;

  int numberOfRowsInTableView() const;
  // The filled row view of entry `row` of lsDAWProcesses.
  CellViewOptionsDAWProg* tableView(int row);

  // The radio buttons form one group; the group itself keeps exactly one on.
  void RadBtnWhenNoDAWIsActiveClicked();
  void BtnAdd_Click();
  void BtnClear_Click();
  void BtnSaveClick();

  // Item i stands for the surface preset with ID i.
  QStringList CurrentPresetsList;

  // The seven workstation names offered in every row.
  static const QStringList kProgramSuggestions;

 private:
  void ReloadTable();

  std::unique_ptr<Ui::WinOptions> ui_;
};
