/*
 * Runs the save panel, the open panel and the error alert for the one kind of preset file held in
 * kind_, each blocking until closed. A choice comes back as a path, a cancelled panel as nullopt.
 */
#include "WidgetsPresetFileUi.h"

#include <QFileDialog>

std::optional<QString> WidgetsPresetFileUi::ChooseSaveLocation(const QString& suggestedName) {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(kind_.nameFilter);
  // With the suffix "qPres", a typed name "live" comes back as "live.qPres".
  dialog.setDefaultSuffix(kind_.extension);
  dialog.selectFile(suggestedName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

std::optional<QString> WidgetsPresetFileUi::ChooseFileToOpen() {
  QFileDialog dialog(parent_, kind_.openMessage);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // The panel accepts only a file that exists.
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(kind_.nameFilter);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

void WidgetsPresetFileUi::ShowError(const QString& message, const QString& informativeText) {
  QMessageBox box(kind_.alertIcon, message, message, QMessageBox::Ok, parent_);
  box.setInformativeText(informativeText);
  box.exec();
}
