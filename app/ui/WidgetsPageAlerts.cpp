/*
 * Both alerts start from the same warning box, which by default deletes itself on closing. The
 * sheet relies on that because it returns while the box is still open; the confirmation blocks and
 * deletes its box itself.
 */
#include "WidgetsPageAlerts.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox* MakeWarning(QWidget* parent, const QString& message, const QString& informativeText) {
  auto* box = new QMessageBox(parent);
  box->setIcon(QMessageBox::Warning);
  box->setText(message);
  box->setInformativeText(informativeText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  return box;
}

}  // namespace

void WidgetsPageAlerts::ShowWarningSheet(QWidget* window, const QString& message,
                                         const QString& informativeText) {
  QMessageBox* box = MakeWarning(window, message, informativeText);
  box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box->setWindowModality(Qt::WindowModal);
  box->open();
}

bool WidgetsPageAlerts::ConfirmWarning(QWidget* parent, const QString& message,
                                       const QString& informativeText) {
  QMessageBox* box = MakeWarning(parent, message, informativeText);
  // The clicked button is read after exec returns, so the box must survive its closing until the
  // delete below.
  box->setAttribute(Qt::WA_DeleteOnClose, false);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
  box->exec();
  // Compares the buttons because exec's result is not a standard button code when buttons are
  // added by hand.
  const bool confirmed = box->clickedButton() == ok;
  delete box;
  return confirmed;
}
