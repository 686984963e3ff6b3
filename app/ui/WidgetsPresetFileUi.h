#pragma once
// The preset file panels and alert as Qt Widgets dialogs: a save and an open dialog restricted
// to "qPres" files, and a warning box with one "OK" button.

#include "PresetFileUi.h"

class QWidget;

class WidgetsPresetFileUi : public PresetFileUi {
 public:
  explicit WidgetsPresetFileUi(QWidget* parent = nullptr) : parent_(parent) {}

  std::optional<QString> ChooseSaveLocation(const QString& suggestedName) override;
  std::optional<QString> ChooseFileToOpen() override;
  void ShowError(const QString& message, const QString& informativeText) override;

  static inline const QString kNameFilter = QStringLiteral("Preset (*.qPres)");
  static inline const QString kOpenMessage = QStringLiteral("Select *.qPres file!");

 private:
  QWidget* parent_;
};
