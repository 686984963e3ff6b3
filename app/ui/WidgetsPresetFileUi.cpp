#include "WidgetsPresetFileUi.h"

#include <QFileDialog>
#include <QMessageBox>

std::optional<QString> WidgetsPresetFileUi::ChooseSaveLocation(const QString& suggestedName) {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(kNameFilter);
  dialog.setDefaultSuffix(QStringLiteral("qPres"));
  dialog.selectFile(suggestedName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

std::optional<QString> WidgetsPresetFileUi::ChooseFileToOpen() {
  QFileDialog dialog(parent_, kOpenMessage);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(kNameFilter);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

void WidgetsPresetFileUi::ShowError(const QString& message, const QString& informativeText) {
  QMessageBox box(QMessageBox::Warning, message, message, QMessageBox::Ok, parent_);
  box.setInformativeText(informativeText);
  box.exec();
}
