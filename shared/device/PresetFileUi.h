#pragma once
// The open and save panels and the error alert of the device preset file, behind a seam so that
// library code and tests never block on a modal dialog.

#include <QString>

#include <optional>

class PresetFileUi {
 public:
  virtual ~PresetFileUi() = default;
  // A modal save panel for one "qPres" file, its name field preset. Nothing when cancelled.
  virtual std::optional<QString> ChooseSaveLocation(const QString& suggestedName) = 0;
  // A modal open panel for one existing "qPres" file. Nothing when cancelled.
  virtual std::optional<QString> ChooseFileToOpen() = 0;
  // A modal warning with the given message and informative text and one "OK" button.
  virtual void ShowError(const QString& message, const QString& informativeText) = 0;
};
