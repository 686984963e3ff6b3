#include "WidgetsAlerts.h"

#include "AppDelegate.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <vector>

void WidgetsAlerts::Show(QWidget* window, Style style, const QString& message,
                         const QString& informativeText, const QStringList& buttons,
                         Answer answer) {
  QWidget* owner = window != nullptr ? window : AppDelegate::MainWindow();
  const auto icon = style == Style::Critical ? QMessageBox::Critical : QMessageBox::Warning;
  auto* box = new QMessageBox(icon, message, message, QMessageBox::NoButton, owner);
  box->setInformativeText(informativeText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  std::vector<QAbstractButton*> added;
  for (const QString& title : buttons) {
    // The first button says yes; any other one is the way out, which Escape also takes.
    added.push_back(
        box->addButton(title, added.empty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
  }
  if (answer) {
    QObject::connect(box, &QMessageBox::finished, box, [box, added, answer = std::move(answer)] {
      const auto chosen = std::find(added.begin(), added.end(), box->clickedButton());
      answer(chosen == added.end() ? -1 : static_cast<int>(chosen - added.begin()));
    });
  }
  box->setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  box->show();
}
