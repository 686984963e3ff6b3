#pragma once
// The alerts the main page raises, behind a seam so that tests never block on a modal. An alert
// is parented to the window that raised it: an alert of a dialog belongs to that dialog, so its
// closing hands the focus back to the dialog and not to the main window, which would close it.
// Main thread only.

#include <QString>

class QWidget;

class PageAlerts {
 public:
  virtual ~PageAlerts() = default;

  // A warning with one "OK" button, modal to window only; returns at once.
  virtual void ShowWarningSheet(QWidget* window, const QString& message,
                                const QString& informativeText) = 0;
  // A modal warning with the buttons "OK" and "Cancel"; true when the user chose "OK".
  virtual bool ConfirmWarning(QWidget* parent, const QString& message,
                              const QString& informativeText) = 0;

  // The one in use: the desktop's unless SetCurrent installed another.
  static PageAlerts& Current();
  // nullptr restores the desktop's. The installed one must outlive its use.
  static void SetCurrent(PageAlerts* alerts);
};
