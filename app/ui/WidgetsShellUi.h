#pragma once
// The desktop's side of ShellUi: QDesktopServices for addresses and folders, a QMessageBox for
// the warning.

#include "ShellUi.h"

class WidgetsShellUi : public ShellUi {
 public:
  void OpenAddress(const QUrl& address) override;
  void ShowFolder(const QString& path) override;
  void ShowWarning(const QString& message, const QString& informativeText) override;
};
