/*
 * Shows a critical message box whose single button carries the caller's text, and blocks until the
 * user closes it.
 */
#include "WidgetsAlertPresenter.h"

#include <QMessageBox>

void WidgetsAlertPresenter::ShowCritical(const QString& message, const QString& informativeText,
                                         const QString& button) {
  QMessageBox box(QMessageBox::Critical, message, message, QMessageBox::NoButton, parent_);
  box.setInformativeText(informativeText);
  box.addButton(button, QMessageBox::AcceptRole);
  box.exec();
}
