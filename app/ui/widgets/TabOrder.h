#pragma once
// The keyboard's way through a window whose table rows are widgets. A table takes Tab for moving
// its current row, which leaves the caret where it was, so such tables are given their order
// here, and a field reached by Tab is scrolled into view with its row.

#include <QList>

class QTableWidget;
class QWidget;

// Tab visits the widgets in the order given, each after the one before it.
void SetTabOrder(const QList<QWidget*>& widgets);

// A field of the table's cell widgets that takes the focus scrolls its row into view. For the
// fields given; fields made later are given again.
void ScrollToFocusedRow(QTableWidget* table, const QList<QWidget*>& fields);
