/*
 * Hands addresses and folders to the desktop's default handlers without reporting whether they
 * opened, and shows the warning in a message box that blocks until closed.
 */
#include "WidgetsShellUi.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

void WidgetsShellUi::OpenAddress(const QUrl& address) { QDesktopServices::openUrl(address); }

void WidgetsShellUi::ShowFolder(const QString& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void WidgetsShellUi::ShowWarning(const QString& message, const QString& informativeText) {
  QMessageBox box(QMessageBox::Warning, message, message);
  box.setInformativeText(informativeText);
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.exec();
}
