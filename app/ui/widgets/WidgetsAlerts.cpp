#include "WidgetsAlerts.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <vector>

Alerts::Id WidgetsAlerts::Show(QWidget* window, Style style, const QString& message,
                               const QString& informativeText, const QStringList& buttons,
                               Answer answer) {
  QWidget* owner = window != nullptr ? window : mainWindow_ ? mainWindow_() : nullptr;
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
  // Boxes that went since the last one are forgotten here, so the list holds those still up.
  std::erase_if(boxes_, [](const auto& entry) { return entry.second.isNull(); });
  const Id id = ++lastId_;
  boxes_.emplace(id, box);
  box->setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  box->show();
  return id;
}

void WidgetsAlerts::Close(Id id) {
  const auto it = boxes_.find(id);
  if (it == boxes_.end()) return;
  const QPointer<QMessageBox> box = it->second;
  boxes_.erase(it);
  // Finished without a clicked button: the answer is -1.
  if (box && box->isVisible()) box->done(QDialog::Rejected);
}
