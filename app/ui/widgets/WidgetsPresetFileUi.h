#pragma once
// The preset file panels as Qt Widgets file dialogs: a save and an open dialog restricted to one
// kind of preset file. Two kinds exist: the device's preset text files ("qPres") and Pontrel
// preset files ("qPonPres"). A panel is modal and runs a nested event loop; it is a child of the
// window given, and when that window goes meanwhile the panel goes with it, as cancelled.

#include "PresetFileUi.h"

#include <QPointer>
#include <QWidget>

class QFileDialog;

class WidgetsPresetFileUi : public PresetFileUi {
 public:
  struct Kind {
    QString extension;
    QString nameFilter;
    QString openMessage;
  };
  static inline const QString kNameFilter = QStringLiteral("Preset (*.qPres)");
  static inline const QString kOpenMessage = QStringLiteral("Select *.qPres file!");
  static inline const Kind kDevicePresets{QStringLiteral("qPres"), kNameFilter, kOpenMessage};
  static inline const Kind kPontrelPresets{QStringLiteral("qPonPres"),
                                           QStringLiteral("Pontrel preset (*.qPonPres)"),
                                           QStringLiteral("Select *.qPonPres file!")};

  explicit WidgetsPresetFileUi(QWidget* parent = nullptr, Kind kind = kDevicePresets)
      : parent_(parent), kind_(std::move(kind)) {}

  std::optional<QString> ChooseSaveLocation(const QString& suggestedName) override;
  std::optional<QString> ChooseFileToOpen() override;

 private:
  // Runs the dialog to its end; nothing when it was cancelled or went with its window.
  static std::optional<QString> Run(QFileDialog* dialog);

  QPointer<QWidget> parent_;
  Kind kind_;
};
