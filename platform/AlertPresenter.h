#pragma once
// Modal alerts behind a seam, so engine code and tests never block on a dialog. The widgets
// implementation lives with the windows; tests record what would have been shown.

#include <QString>

class AlertPresenter {
 public:
  virtual ~AlertPresenter() = default;
  // A critical alert with a message, an informative text and one button.
  virtual void ShowCritical(const QString& message, const QString& informativeText,
                            const QString& button) = 0;
};
