#pragma once
// What the key table asks of the page that owns it: how many rows pass, which are group headers
// and the view of one row. Main thread only.

class KeyTableView;
class QWidget;

class KeyTableDataSource {
 public:
  virtual ~KeyTableDataSource() = default;

  virtual int numberOfRowsInTableView(KeyTableView& table) = 0;
  virtual bool tableViewIsGroupRow(KeyTableView& table, int row) = 0;
  // The row's view, taken from table.MakeView and filled; nullptr leaves the row empty.
  virtual QWidget* tableViewViewFor(KeyTableView& table, int row) = 0;
};
