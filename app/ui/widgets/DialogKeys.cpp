#include "DialogKeys.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

void DialogKeys::Install(QWidget* window, QPushButton* defaultButton) {
  window->installEventFilter(new DialogKeys(window, defaultButton));
}

DialogKeys::DialogKeys(QWidget* window, QPushButton* defaultButton)
    : QObject(window), window_(window), defaultButton_(defaultButton) {}

bool DialogKeys::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  // The keypad's Enter comes with the keypad modifier; any other modifier makes another key.
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  switch (key->key()) {
    case Qt::Key_Escape:
      window_->close();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // As in a dialog, a button that has the focus takes Enter for itself.
      auto* focused = qobject_cast<QPushButton*>(window_->focusWidget());
      QPushButton* button = focused != nullptr ? focused : defaultButton_.data();
      if (button == nullptr || !button->isEnabled() || !button->isVisible()) return false;
      button->click();
      return true;
    }
    default:
      return false;
  }
}
