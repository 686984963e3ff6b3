/*
 * Paints a list item as two text runs over the style's own item background. Both paint and
 * sizeHint split the text at the length stored under kNumberLengthRole and measure with the same
 * two fonts and margin, so a change to the drawing must be made in both.
 */
#include "PresetComboDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kMargin = 6;

// Grey between the list's text and its ground, near the text: the small digits read on a dark
// list as on a light one.
QColor NumberColour(const QPalette& palette) {
  const QColor text = palette.color(QPalette::Text);
  const QColor base = palette.color(QPalette::Base);
  // Weights of 17/20 text and 3/20 base: white text on black gives 4335 / 20 = 216, black text on
  // white gives 765 / 20 = 38.
  const auto mix = [](int t, int b) { return (t * 17 + b * 3) / 20; };
  return QColor(mix(text.red(), base.red()), mix(text.green(), base.green()),
                mix(text.blue(), base.blue()));
}

}  // namespace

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
  // With the text removed the style draws only the rest of the item, such as the selection;
  // otherwise the name would appear twice.
  background.text.clear();
  QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &background, painter,
                                     background.widget);

  // For "3. Studio" the stored length is 3, which splits it into "3. " and "Studio". An item
  // without that data gives 0 and is drawn wholly as a name.
  const int numberLength = index.data(kNumberLengthRole).toInt();
  const QString number = text.left(numberLength);
  const QString name = text.mid(numberLength);
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  QRect box = option.rect.adjusted(kMargin, 0, -kMargin, 0);
  painter->save();
  painter->setFont(NumberFont());
  painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                           : NumberColour(option.palette));
  painter->drawText(box, Qt::AlignVCenter | Qt::AlignLeft, number);
  // The name starts where the number ends, measured in the number's font.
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
  // The two runs in their own fonts: the list is made as wide as its longest name needs.
  const QString text = index.data(Qt::DisplayRole).toString();
  const int numberLength = index.data(kNumberLengthRole).toInt();
  // Replaces the base width, which was measured for a single font.
  size.setWidth(2 * kMargin +
                QFontMetrics(NumberFont()).horizontalAdvance(text.left(numberLength)) +
                QFontMetrics(NameFont()).horizontalAdvance(text.mid(numberLength)));
  return size;
}
