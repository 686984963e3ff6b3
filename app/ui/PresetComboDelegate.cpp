/*
 * Draws a combo item's text in two runs, a small number and a larger name after it. The style
 * first paints the item without text, then the runs go on top, split at the length stored under
 * kNumberLengthRole. The height hint leaves room for the name font.
 */
#include "PresetComboDelegate.h"

#include <QApplication>
#include <QPainter>

QFont PresetComboDelegate::NumberFont() {
  QFont font = QApplication::font();
  font.setPixelSize(10);
  font.setWeight(QFont::ExtraLight);
  return font;
}

QFont PresetComboDelegate::NameFont() {
  QFont font = QApplication::font();
  font.setPixelSize(14);
  font.setWeight(QFont::Thin);
  return font;
}

void PresetComboDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QStyleOptionViewItem background = option;
  initStyleOption(&background, index);
  const QString text = background.text;
  // Otherwise the style would draw the whole text in its own font beneath the two runs.
  background.text.clear();
  QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &background, painter,
                                     background.widget);

  // With a length of 3, "01 Mix" splits into "01 " and "Mix"; an item without this data gives 0
  // and is drawn wholly as a name.
  const int numberLength = index.data(kNumberLengthRole).toInt();
  const QString number = text.left(numberLength);
  const QString name = text.mid(numberLength);
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  QRect box = option.rect.adjusted(6, 0, -6, 0);
  painter->save();
  painter->setFont(NumberFont());
  painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                           : QColor(Qt::darkGray));
  painter->drawText(box, Qt::AlignVCenter | Qt::AlignLeft, number);
  // Must be measured in the font the number was drawn with, or the name would overlap it or leave
  // a gap.
  box.setLeft(box.left() + QFontMetrics(NumberFont()).horizontalAdvance(number));
  painter->setFont(NameFont());
  painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  painter->drawText(box, Qt::AlignVCenter | Qt::AlignLeft, name);
  painter->restore();
}

QSize PresetComboDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setHeight(qMax(size.height(), QFontMetrics(NameFont()).height() + 6));
  return size;
}
