/*
 * Shows a table over a one-column model with no rows, and filters the viewport's events to print
 * the row under a double-click.
 */
#include "ViewControllerDeviceSelection.h"

#include "CellViewDevice.h"
#include "PrintLine.h"
#include "ui_ViewControllerDeviceSelection.h"

#include <QMouseEvent>
#include <QStandardItemModel>

ViewControllerDeviceSelection::ViewControllerDeviceSelection(QWidget* parent)
    : QWidget(parent),
      ui_(new Ui::ViewControllerDeviceSelection),
      model_(new QStandardItemModel(numberOfRowsInTableView(), 1, this)) {
  ui_->setupUi(this);
  ui_->tableMain->setModel(model_);
  // A double-click on an empty list hits no item, so the view reports none: the viewport does.
  ui_->tableMain->viewport()->installEventFilter(this);
  connect(ui_->tableMain, &QTableView::clicked, this,
          &ViewControllerDeviceSelection::TableRowClicked);
  connect(ui_->BtnHelp, &QPushButton::clicked, this, &ViewControllerDeviceSelection::BtnHelpClick);
  connect(ui_->BtnMorveskDe, &QPushButton::clicked, this,
          &ViewControllerDeviceSelection::BtnMorveskDeClick);
}

// Defined here because deleting ui_ needs the complete Ui class, which the header only
// forward-declares.
ViewControllerDeviceSelection::~ViewControllerDeviceSelection() = default;

// Takes the column first, though index() wants the row first; a place outside the model gives an
// invalid index and so null.
CellViewDevice* ViewControllerDeviceSelection::tableView(int column, int row) const {
  return dynamic_cast<CellViewDevice*>(ui_->tableMain->indexWidget(model_->index(row, column)));
}

void ViewControllerDeviceSelection::TableDoubleClick(int clickedRow) {
  PrintLine("%d", clickedRow);
}

bool ViewControllerDeviceSelection::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->tableMain->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const auto* click = static_cast<QMouseEvent*>(event);
    // The position is relative to the viewport, as indexAt() expects; empty space yields an
    // invalid index, whose row is -1.
    TableDoubleClick(ui_->tableMain->indexAt(click->position().toPoint()).row());
  }
  // The double-click is not consumed, so the table still receives it.
  return QWidget::eventFilter(watched, event);
}
