#pragma once
// A list of rows of one height of which only the visible rows have a view. Views come from a
// small pool per identifier and are handed out again as rows scroll out and in, so a reload
// costs the visible rows only, however long the list: a widget per row costs over half a second
// for one fader unit's list. Main thread only.

#include <QAbstractScrollArea>
#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class KeyTableDataSource;

class KeyTableView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  using ViewMaker = std::function<QWidget*(QWidget* parent)>;

  explicit KeyTableView(QWidget* parent = nullptr);

  void SetDataSource(KeyTableDataSource* source);
  void RegisterView(const QString& identifier, ViewMaker maker);
  // A free view of that identifier, or a new one; nullptr for an identifier never registered.
  QWidget* MakeView(const QString& identifier);

  // Asks the data source for the row count and every visible row's view again.
  void reloadData();
  int numberOfRows() const { return rowCount_; }
  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int height);
  // The view of row while it is visible, else nullptr.
  QWidget* ViewAtRow(int row) const;
  void ScrollToRow(int row);
  // Views made so far, shown or free: the pool's size.
  int ViewCount() const { return static_cast<int>(identifierOf_.size()); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void UpdateScrollRange();
  // Rows that left the viewport give their views back; rows that came in get one.
  void LayoutRows();
  void Release(QWidget* view);

  struct Pool {
    ViewMaker maker;
    std::vector<QWidget*> free;
  };
  KeyTableDataSource* source_ = nullptr;
  std::map<QString, Pool> pools_;
  QHash<QWidget*, QString> identifierOf_;
  // The visible rows' views, by row.
  std::map<int, QWidget*> shown_;
  std::vector<int> groupRows_;
  int rowCount_ = 0;
  int rowHeight_ = 34;
};
