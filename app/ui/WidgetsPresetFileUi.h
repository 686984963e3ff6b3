#pragma once
// The preset file panels and alert as Qt Widgets dialogs: a save and an open dialog restricted
// to one kind of preset file, and an alert with one "OK" button. Two kinds exist: the device's
// preset text files ("qPres") and Pontrel preset files ("qPonPres").

#include "PresetFileUi.h"

#include <QMessageBox>

class QWidget;

class WidgetsPresetFileUi : public PresetFileUi {
 public:
  struct Kind {
    QString extension;
    QString nameFilter;
    QString openMessage;
    QMessageBox::Icon alertIcon;
  };
  static inline const QString kNameFilter = QStringLiteral("Preset (*.qPres)");
  static inline const QString kOpenMessage = QStringLiteral("Select *.qPres file!");
  static inline const Kind kDevicePresets{QStringLiteral("qPres"), kNameFilter, kOpenMessage,
                                          QMessageBox::Warning};
  static inline const Kind kPontrelPresets{
      QStringLiteral("qPonPres"), QStringLiteral("Pontrel preset (*.qPonPres)"),
      QStringLiteral("Select *.qPonPres file!"), QMessageBox::Critical};

  explicit WidgetsPresetFileUi(QWidget* parent = nullptr, Kind kind = kDevicePresets)
      : parent_(parent), kind_(std::move(kind)) {}

  std::optional<QString> ChooseSaveLocation(const QString& suggestedName) override;
  std::optional<QString> ChooseFileToOpen() override;
  void ShowError(const QString& message, const QString& informativeText) override;

 private:
  QWidget* parent_;
  Kind kind_;
};
