#pragma once
// The monitor window's rows: the monitor list as it was at the last reload, one row per address
// or topic in the list's order, with the address, the value text and the time of the last
// message. A reload takes only what changed since the one before and tells the view just that
// (rows gone from the top, cells changed, rows added), so its cost follows the traffic, not the
// length of the list. Rows never change between reloads, so a list emptied elsewhere cannot
// leave a row pointing past its end. Main thread only.

#include "MonitorList.h"

#include <QAbstractTableModel>

#include <deque>

class MonitorTableModel : public QAbstractTableModel {
 public:
  // The columns of the window's layout.
  enum Column { TableColPath = 0, TableColVal = 1, TableColLastActivity = 2, kColumnCount = 3 };

  using QAbstractTableModel::QAbstractTableModel;

  // The column identifiers the window's layout gives each column.
  static QString ColumnIdentifier(int column);
  // "HH:mm:ss.SSSS" in the local time zone: four digits of the fraction, cut, not rounded.
  static QString TimeText(TimePoint time);

  void Reload(const MonitorList& list);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // The address cell can be edited, but nothing keeps what is typed there: the next reload
  // shows the stored address again.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 private:
  std::deque<OSCElement> entries_;
  MonitorList::Cursor cursor_;
};
