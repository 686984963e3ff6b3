#include "TalvexImportExportPresetHandler.h"

#include "BankReadResult.h"
#include "DeviceEvents.h"
#include "EventKeys.h"
#include "NotificationCenter.h"
#include "PostToMain.h"
#include "PresetTextFile.h"
#include "RegularFile.h"
#include "Talvex.h"
#include "UserInfoKeys.h"

#include <QSaveFile>

TalvexImportExportPresetHandler::TalvexImportExportPresetHandler(Talvex* device,
                                                                 std::shared_ptr<PresetFileUi> ui)
    : CurrentDevice_(device),
      ui_(std::move(ui)),
      self_(std::make_shared<TalvexImportExportPresetHandler*>(this)) {
  NotificationCenter::Default().AddObserver(
      DeviceEvents::EventKeyBankRead, [this](const Notification& n) { CurrentDevice_BankRead(n); },
      this);
}

TalvexImportExportPresetHandler::~TalvexImportExportPresetHandler() {
  NotificationCenter::Default().RemoveObserversOf(this);
  *self_ = nullptr;
}

void TalvexImportExportPresetHandler::ExportPreset() {
  const auto current = CurrentDevice_->CurrentPreset();
  if (!current) return;
  ExportIsInProgress_ = true;
  CurrentDevice_->QueuePresetBankRead(static_cast<std::uint8_t>(current->ID()));
}

void TalvexImportExportPresetHandler::CurrentDevice_BankRead(const Notification& n) {
  if (!ExportIsInProgress_) return;
  ExportIsInProgress_ = false;  // any bank notification ends a waiting export
  const auto result = n.userInfo.value(UserInfoKeys::Result).value<BankReadResultPtr>();
  const auto current = CurrentDevice_->CurrentPreset();
  if (!result || result->error() || !current || result->dataBank() != current->ID()) return;
  rawBankData_ = result->rawData();
  // The panel opens after the notification has been handled.
  PostToMain([self = std::weak_ptr<TalvexImportExportPresetHandler*>(self_)] {
    auto alive = self.lock();
    if (!alive || *alive == nullptr) return;
    TalvexImportExportPresetHandler& h = **alive;
    const auto preset = h.CurrentDevice_->CurrentPreset();
    if (!preset) return;  // the preset vanished before the panel could open
    const auto name = preset->Name();
    if (!name) return;  // an undecodable name cannot be written
    h.WritePresetFile(h.rawBankData_, *name);
  });
}

bool TalvexImportExportPresetHandler::WritePresetFile(const std::optional<QByteArray>& bytes,
                                                      const QString& name) {
  if (!bytes) return false;
  const auto location = ui_->ChooseSaveLocation(name);
  if (!location || location->isEmpty()) return false;
  // Written through a temporary file, so a failure never leaves half a preset behind.
  QSaveFile file(*location);
  const QByteArray text = PresetTextFile::Format(name, *bytes);
  const bool ok =
      file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
  if (!ok) ShowPresetFileError(kSaveFailed);
  return true;
}

void TalvexImportExportPresetHandler::ImportPreset() {
  const auto current = CurrentDevice_->CurrentPreset();
  if (!current) return;
  if (!ImportPresetFile()) return;
  CurrentDevice_->SendCmd2211(static_cast<std::uint8_t>(current->ID()));
  CurrentDevice_->SendCmd2213();
  CurrentDevice_->RequestPresetOptions();
}

bool TalvexImportExportPresetHandler::ImportPresetFile() {
  const auto before = CurrentDevice_->CurrentPreset();
  const auto path = ui_->ChooseFileToOpen();
  if (!path || path->isEmpty()) return false;
  // Status frames keep arriving while the panel is open: a preset switched or lost meanwhile
  // is not the one the user chose to overwrite.
  if (CurrentDevice_->CurrentPreset() != before) return false;
  const RegularFile file = RegularFile::Read(*path);
  // An unreadable or undecodable file ends silently; anything else that is no preset file, a
  // device or a huge file among them, is reported.
  if (file.IsRefused()) {
    ShowPresetFileError(kInvalidFile);
    return false;
  }
  if (!file.IsRead()) return false;
  const QByteArray& bytes = file.data;
  const auto parsed = PresetTextFile::Parse(bytes);
  if (!parsed) {
    if (PresetTextFile::IsValidUtf8(bytes)) ShowPresetFileError(kInvalidFile);
    return false;
  }
  if (parsed->bank.size() != CurrentDevice_->DataBankSize()) {
    ShowPresetFileError(kInvalidFile);
    return false;
  }
  rawBankData_ = parsed->bank;
  importedPresetName_ = parsed->name;
  ApplyImportedPreset();
  return true;
}

void TalvexImportExportPresetHandler::ApplyImportedPreset() {
  const auto current = CurrentDevice_->CurrentPreset();
  if (!current) return;
  if (rawBankData_) {
    CurrentDevice_->WriteDataBank(static_cast<std::uint8_t>(current->ID()), *rawBankData_);
  }
  if (current->Name() == importedPresetName_) return;
  if (!current->SetName(importedPresetName_)) current->SetName(QString());
  CurrentDevice_->WritePresetNames();
  NotificationCenter::Default().Post(EventKeys::EventRefreshPresetCombo);
}

void TalvexImportExportPresetHandler::ShowPresetFileError(const QString& text) {
  ui_->ShowError(QStringLiteral("Error"), text);
}
