#pragma once
// The desktop's side of PageAlerts: QMessageBox, opened window-modal for a sheet.

#include "PageAlerts.h"

class WidgetsPageAlerts : public PageAlerts {
 public:
  void ShowWarningSheet(QWidget* window, const QString& message,
                        const QString& informativeText) override;
  bool ConfirmWarning(QWidget* parent, const QString& message,
                      const QString& informativeText) override;
};
