/*
 * Declares the presenter that shows critical alerts over an optional parent window.
 */
#pragma once
// Alerts as modal Qt Widgets message boxes.

#include "AlertPresenter.h"

class QWidget;

class WidgetsAlertPresenter : public AlertPresenter {
 public:
  explicit WidgetsAlertPresenter(QWidget* parent = nullptr) : parent_(parent) {}

  void ShowCritical(const QString& message, const QString& informativeText,
                    const QString& button) override;

 private:
  // Not owned; it must still exist when ShowCritical runs.
  QWidget* parent_;
};
