#pragma once
// Saves the surface's current preset as a "qPres" text file and loads such a file back into
// the current preset: the bank is written to the surface and the preset takes the file's name.
// Main thread only.

#include "PresetFileUi.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class Talvex;
struct Notification;

class TalvexImportExportPresetHandler {
 public:
  static inline const QString kInvalidFile =
      QStringLiteral("Error importing file. This file isn't a valid preset file.");
  static inline const QString kSaveFailed =
      QStringLiteral("Error while saving. Please choose another location!");

  TalvexImportExportPresetHandler(Talvex* device, std::shared_ptr<PresetFileUi> ui);
  ~TalvexImportExportPresetHandler();
  TalvexImportExportPresetHandler(const TalvexImportExportPresetHandler&) = delete;
  TalvexImportExportPresetHandler& operator=(const TalvexImportExportPresetHandler&) = delete;

  const std::optional<QByteArray>& rawBankData() const { return rawBankData_; }
  bool ExportIsInProgress() const { return ExportIsInProgress_; }
  Talvex* CurrentDevice() const { return CurrentDevice_; }
  const QString& importedPresetName() const { return importedPresetName_; }

  // Asks the surface for the current preset's bank; the save panel opens when it arrives.
  void ExportPreset();
  void CurrentDevice_BankRead(const Notification& n);
  // True when a write was attempted, successful or not.
  bool WritePresetFile(const std::optional<QByteArray>& bytes, const QString& name);
  void ImportPreset();
  // False, with nothing written, when the current preset changed while the open panel was up,
  // or when the file's bank is not the model's bank size, it is no regular file or it is larger
  // than RegularFile::kMaxBytes (the invalid-file alert).
  bool ImportPresetFile();
  void ApplyImportedPreset();
  void ShowPresetFileError(const QString& text);

 private:
  std::optional<QByteArray> rawBankData_;
  bool ExportIsInProgress_ = false;
  Talvex* CurrentDevice_;
  QString importedPresetName_;
  std::shared_ptr<PresetFileUi> ui_;
  // Deferred work checks this, so none reaches a destroyed handler.
  std::shared_ptr<TalvexImportExportPresetHandler*> self_;
};
