/*
 * Chains widgets into a Tab order and scrolls a table to the row whose field gains the focus. The
 * fields of one table share a single event filter. On a focus event it climbs from the field to
 * the cell widget around it, then searches the table's cells for that widget to learn the row.
 */
#include "TabOrder.h"

#include <QEvent>
#include <QTableWidget>

namespace {

// Lives as a child of its table, so it never outlives the rows it scrolls to.
class RowScroller final : public QObject {
 public:
  static constexpr const char* kName = "RowScroller";

  explicit RowScroller(QTableWidget* table) : QObject(table), table_(table) {
    setObjectName(QLatin1StringView(kName));
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) ScrollTo(static_cast<QWidget*>(watched));
    // False lets the event go on to the field, which still has to take the focus.
    return false;
  }

 private:
  void ScrollTo(QWidget* field) const {
    const QWidget* rows = table_->viewport();
    QWidget* cell = field;
    // Cell widgets are children of the viewport, so the climb ends at the cell widget, or at null
    // for a field outside this table.
    while (cell != nullptr && cell->parentWidget() != rows)
      cell = cell->parentWidget();
    if (cell == nullptr) return;
    for (int row = 0; row < table_->rowCount(); ++row) {
      for (int column = 0; column < table_->columnCount(); ++column) {
        if (table_->cellWidget(row, column) == cell) {
          table_->scrollTo(table_->model()->index(row, column));
          return;
        }
      }
    }
  }

  QTableWidget* table_;
};

}  // namespace

void SetTabOrder(const QList<QWidget*>& widgets) {
  for (qsizetype i = 1; i < widgets.size(); ++i)
    QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

void ScrollToFocusedRow(QTableWidget* table, const QList<QWidget*>& fields) {
  // Looked up by name so that a repeated call reuses the filter. Qt keeps one installation of a
  // filter per object, so giving a field again does not make it scroll twice.
  auto* scroller = dynamic_cast<RowScroller*>(table->findChild<QObject*>(
      QLatin1StringView(RowScroller::kName), Qt::FindDirectChildrenOnly));
  if (scroller == nullptr) scroller = new RowScroller(table);
  for (QWidget* field : fields)
    field->installEventFilter(scroller);
}
