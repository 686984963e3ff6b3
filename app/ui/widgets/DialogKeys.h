#pragma once
// The keys of a dialog for a window that is a plain widget: Escape closes it, as its way out,
// and Enter presses its default button, if it has one. Only keys that no field of the window
// took reach it, so a field's own use of them (an open list) comes first.

#include <QObject>
#include <QPointer>

class QPushButton;
class QWidget;

class DialogKeys final : public QObject {
 public:
  // Lives as long as window.
  static void Install(QWidget* window, QPushButton* defaultButton = nullptr);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DialogKeys(QWidget* window, QPushButton* defaultButton);

  QWidget* window_;
  QPointer<QPushButton> defaultButton_;
};
