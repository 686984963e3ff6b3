#pragma once
// The open and save panels of preset files, behind a seam so that library code and tests never
// block on a modal dialog. A panel may run a nested event loop: whatever the caller uses after
// it returns may have gone meanwhile.

#include <QString>

#include <optional>

class PresetFileUi {
 public:
  virtual ~PresetFileUi() = default;
  // A modal save panel for one "qPres" file, its name field preset. Nothing when cancelled.
  virtual std::optional<QString> ChooseSaveLocation(const QString& suggestedName) = 0;
  // A modal open panel for one existing "qPres" file. Nothing when cancelled.
  virtual std::optional<QString> ChooseFileToOpen() = 0;
};
