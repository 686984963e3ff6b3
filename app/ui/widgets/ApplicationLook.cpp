#include "ApplicationLook.h"

#include "ApplicationStyle.h"

#include <QApplication>
#include <QColor>

QPalette ApplicationLook::Palette() {
  // Built from two colours rather than from the desktop's palette, so that no role of the
  // desktop's light scheme shows through.
  QPalette p(QColor(58, 58, 58), QColor(38, 38, 38));
  const QColor text(225, 225, 225);
  p.setColor(QPalette::Window, QColor(38, 38, 38));
  p.setColor(QPalette::WindowText, QColor(220, 220, 220));
  p.setColor(QPalette::Base, QColor(28, 28, 28));
  p.setColor(QPalette::AlternateBase, QColor(44, 44, 44));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, QColor(58, 58, 58));
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Light, QColor(78, 78, 78));
  p.setColor(QPalette::Midlight, QColor(64, 64, 64));
  // The frames of text fields and check boxes: light enough to show on the window and on
  // lists alike.
  p.setColor(QPalette::Mid, QColor(112, 112, 112));
  p.setColor(QPalette::Dark, QColor(22, 22, 22));
  p.setColor(QPalette::Shadow, QColor(10, 10, 10));
  p.setColor(QPalette::Highlight, QColor(17, 140, 180));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, QColor(86, 182, 222));
  p.setColor(QPalette::LinkVisited, QColor(160, 140, 222));
  p.setColor(QPalette::ToolTipBase, QColor(58, 58, 58));
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
  const QColor disabled(110, 110, 110);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  return p;
}

void ApplicationLook::Apply() {
  // A new style re-polishes every widget: only the first call sets it.
  if (qobject_cast<ApplicationStyle*>(QApplication::style()) == nullptr)
    QApplication::setStyle(new ApplicationStyle);
  QApplication::setPalette(Palette());
}
