/*
 * Asks for the path of a preset file with a modal dialog, either to save or to open. Both public
 * methods set up a dialog on the heap and hand it to Run, which executes it, reads the selection
 * and deletes it.
 */
#include "WidgetsPresetFileUi.h"

#include <QFileDialog>

std::optional<QString> WidgetsPresetFileUi::ChooseSaveLocation(const QString& suggestedName) {
  auto* dialog = new QFileDialog(parent_);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(kind_.nameFilter);
  // The dialog appends this to a name typed without a suffix: "live" comes back as "live.qPres"
  // for the device's kind.
  dialog->setDefaultSuffix(kind_.extension);
  dialog->selectFile(suggestedName);
  return Run(dialog);
}

std::optional<QString> WidgetsPresetFileUi::ChooseFileToOpen() {
  auto* dialog = new QFileDialog(parent_, kind_.openMessage);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(kind_.nameFilter);
  return Run(dialog);
}

std::optional<QString> WidgetsPresetFileUi::Run(QFileDialog* dialog) {
  // On the heap and watched: the window it belongs to may delete it inside exec().
  const QPointer<QFileDialog> guard(dialog);
  const bool accepted = dialog->exec() == QDialog::Accepted;
  if (guard.isNull()) return std::nullopt;
  // The selection is copied out before the dialog is deleted.
  const QStringList files = guard->selectedFiles();
  delete guard.data();
  if (!accepted || files.isEmpty()) return std::nullopt;
  return files.constFirst();
}
