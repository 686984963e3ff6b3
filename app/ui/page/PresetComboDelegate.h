#pragma once
// Draws an item of the preset combo's list in two runs: the preset's number ("3. ") small, thin
// and grey, then its name larger and lighter.

#include <QStyledItemDelegate>

class PresetComboDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The item data that holds the length of the number run at the start of the item's text.
  static constexpr int kNumberLengthRole = Qt::UserRole + 1;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  static QFont NumberFont();
  static QFont NameFont();
};
