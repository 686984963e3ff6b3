#pragma once
// Alerts recorded instead of shown, one "message | informative text | button" line each.

#include "AlertPresenter.h"

#include <QStringList>

class RecordingAlertPresenter : public AlertPresenter {
 public:
  void ShowCritical(const QString& message, const QString& informativeText,
                    const QString& button) override {
    Alerts << message + QStringLiteral(" | ") + informativeText + QStringLiteral(" | ") + button;
  }

  QStringList Alerts;
};
