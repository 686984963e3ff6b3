#pragma once
// Alerts as Qt Widgets message boxes, opened without a nested event loop: a box is a child of
// the window it belongs to, modal to that window (to the whole application when there is none),
// deletes itself when answered and is deleted with its window, which takes its answer along.

#include "Alerts.h"

#include <QPointer>

#include <functional>
#include <unordered_map>
#include <utility>

class QMessageBox;

class WidgetsAlerts final : public Alerts {
 public:
  // mainWindow: the window of alerts shown for none; without it, or while it gives none, such an
  // alert is modal to the whole application.
  explicit WidgetsAlerts(std::function<QWidget*()> mainWindow = {})
      : mainWindow_(std::move(mainWindow)) {}

  Id Show(QWidget* window, Style style, const QString& message, const QString& informativeText,
          const QStringList& buttons, Answer answer) override;
  void Close(Id id) override;

 private:
  // The boxes still up, by their ids.
  std::unordered_map<Id, QPointer<QMessageBox>> boxes_;
  Id lastId_ = 0;
  std::function<QWidget*()> mainWindow_;
};
