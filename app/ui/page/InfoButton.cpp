#include "InfoButton.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPropertyAnimation>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <vector>

namespace {

// What a reader sees as characters: "e" with a combining accent, an emoji sequence and a CR LF
// pair are one each.
std::vector<QString> Graphemes(const QString& text) {
  std::vector<QString> out;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  while (finder.toNextBoundary() != -1) {
    const qsizetype end = finder.position();
    out.push_back(text.mid(start, end - start));
    start = end;
  }
  return out;
}

// The faint form of a colour while the control is not highlighted.
QColor Faint(QColor c) {
  c.setAlphaF(0.35f);
  return c;
}

}  // namespace

InfoButton::InfoButton(QWidget* parent) : QWidget(parent) {
  // The colour scheme around the control is read once, as the control is made.
  const bool dark = palette().color(QPalette::Window).lightness() < 128;
  const float grey = dark ? 0.8f : 0.2f;
  primaryColor = QColor::fromRgbF(grey, grey, grey, 1.0f);
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
}

void InfoButton::setContent(const QString& text) {
  _content = WordWrap(text, WrapWidth, NewLineSeq);
}

QString InfoButton::WordWrap(const QString& text, int width, const QString& newLine) {
  std::vector<QString> chars = Graphemes(text);
  if (static_cast<int>(chars.size()) <= width) return text;
  const int newLineLength = static_cast<int>(Graphemes(newLine).size());
  int p = 0;
  do {
    int blank = -1;
    for (int i = p + width; i >= p + 1; --i) {
      if (i < static_cast<int>(chars.size()) && chars[i] == QStringLiteral(" ")) {
        blank = i;
        break;
      }
    }
    // Without a blank the line is cut short enough to leave room for a hyphen-free break.
    const int at = blank >= 0 ? blank + 1 : p + width - 3;
    chars.insert(chars.begin() + at, newLine);
    p = at + newLineLength;
  } while (p + width < static_cast<int>(chars.size()));
  QString out;
  for (const QString& c : chars)
    out += c;
  return out;
}

void InfoButton::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (mainSize) return;
  const int side = width();
  if (height() != side) setFixedSize(side, side);
  mainSize = side;
  // Sizes of the original control are in points, which are pixels on a 1x screen.
  markFont = QApplication::font();
  markFont.setPixelSize(qMax(1, qRound(*mainSize * 0.6)));
  circlePath = QRectF(2, 2, *mainSize - 4, *mainSize - 4);
}

void InfoButton::paintEvent(QPaintEvent*) {
  if (!mainSize) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool highlighted = mouseInside || IsPopoverShown();
  const QColor colour = highlighted ? primaryColor : Faint(primaryColor);
  QColor mark;
  if (fillMode) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(circlePath);
    mark = secondaryColor;
  } else {
    painter.setPen(QPen(colour, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circlePath);
    // An open popover alone does not light the outlined mark.
    mark = mouseInside ? primaryColor : Faint(primaryColor);
  }
  painter.setFont(markFont);
  painter.setPen(mark);
  painter.drawText(QRectF(0, 0, *mainSize, *mainSize), Qt::AlignCenter, QStringLiteral("?"));
}

void InfoButton::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  mouseInside = true;
  UpdateHoverPopover();
}

void InfoButton::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  mouseInside = false;
  UpdateHoverPopover();
}

void InfoButton::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (closedByThisClick_) return;
  TogglePopover();
}

bool InfoButton::eventFilter(QObject* watched, QEvent* event) {
  if (watched == popover && event->type() == QEvent::Hide) {
    closedByThisClick_ = true;
    QTimer::singleShot(0, this, [this] { closedByThisClick_ = false; });
    update();
  }
  return QWidget::eventFilter(watched, event);
}

void InfoButton::UpdateHoverPopover() {
  update();
  if (!showOnHover) return;
  if (popover == nullptr) MakePopover();
  if (mouseInside) {
    ShowPopover();
  } else {
    ClosePopover();
  }
}

void InfoButton::TogglePopover() {
  if (popover == nullptr) MakePopover();
  if (IsPopoverShown()) {
    ClosePopover();
  } else {
    ShowPopover();
  }
}

void InfoButton::MakePopover() {
  delete popover;
  // A popup closes by itself when the user clicks anywhere else, as a transient popover does.
  popover = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
  popover->setObjectName(QStringLiteral("InfoButtonPopover"));
  auto* label = new QLabel(_content, popover);
  label->setObjectName(QStringLiteral("InfoButtonText"));
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->adjustSize();
  label->move(20, 20);
  popover->resize(label->width() + 40, label->height() + 40);
  popover->installEventFilter(this);
  connect(popover, &QObject::destroyed, this, [this] { update(); });
}

void InfoButton::ShowPopover() {
  if (popover == nullptr || popover->isVisible()) return;
  // To the right of the control, centred on it.
  const QPoint at = mapToGlobal(QPoint(width(), height() / 2 - popover->height() / 2));
  popover->move(at);
  if (animatePopover) {
    popover->setWindowOpacity(0.0);
    auto* fade = new QPropertyAnimation(popover, "windowOpacity", popover);
    fade->setDuration(150);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
  }
  popover->show();
  update();
}

void InfoButton::ClosePopover() {
  if (popover != nullptr) popover->hide();
  update();
}
