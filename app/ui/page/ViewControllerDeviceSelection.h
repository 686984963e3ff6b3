#pragma once
// A page meant to list the surfaces found on the USB bus for the user to pick one. The
// application always works with its one device, so the list stays empty, the buttons do
// nothing, and nothing in the application shows the page; it exists for layouts that name it.

#include <QWidget>

#include <memory>

namespace Ui {
class ViewControllerDeviceSelection;
}
class CellViewDevice;
class QStandardItemModel;

class ViewControllerDeviceSelection : public QWidget {
 public:
  explicit ViewControllerDeviceSelection(QWidget* parent = nullptr);
  ~ViewControllerDeviceSelection() override;

  int numberOfRowsInTableView() const { return 0; }
  // The row view the list holds at that place; none, as the list has no rows.
  CellViewDevice* tableView(int column, int row) const;

  // Prints the double-clicked row, -1 when the click hit no row.
  void TableDoubleClick(int clickedRow);
  void TableRowClicked() {}
  void BtnHelpClick() {}
  void BtnMorveskDeClick() {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::ViewControllerDeviceSelection> ui_;
  QStandardItemModel* model_;
};
