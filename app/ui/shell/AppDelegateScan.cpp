// The workstation scan: every three seconds, while the user has switched it on, the running
// programs are matched against the workstation list; a match switches Pontrel mode on (and
// selects that entry's preset), and the end of the last match runs the no-workstation choice
// once.

#include "AppDelegate.h"

#include "DAWList.h"
#include "DoWhenNoPresetIsActive.h"
#include "IsPontrelActive.h"
#include "Shared.h"
#include "Talvex.h"
#include "UserDefaults.h"

#include <QSettings>
#include <QTimer>

namespace {

// Read afresh on each call, so a changed choice takes effect at the next tick without a restart. A
// missing value counts as 0, Nothing.
int NoDAWChoice() { return QSettings().value(UserDefaults::WhenNoDAWIsActiveDo, 0).toInt(); }

constexpr int Raw(DoWhenNoPresetIsActive choice) { return static_cast<int>(choice); }

}  // namespace

void AppDelegate::SetAutomaticallySwitchPresets(bool on) {
  automaticallySwitchPresets_ = on;
  if (!on) {
    dtCheckForPrograms->stop();
  } else if (!dtCheckForPrograms->isActive()) {
    // A save that leaves the switch on keeps the scan's rhythm.
    dtCheckForPrograms->start();
  }
}

// Works in two steps: first it checks whether the program matched earlier still runs, then it
// looks for a new match in list order, where the first entry that fits wins.
void AppDelegate::DtCheckForPrograms_Tick() {
  if (!automaticallySwitchPresets_) return;
  if (!currentlyActiveProcess.isEmpty()) {
    // While the matched program runs the tick ends here, so another listed program started
    // meanwhile changes nothing.
    if (!FindRunningAppsNamed(runningApplications()).empty()) return;
    currentlyActiveProcess.clear();
    // The scan goes on after this, so another listed program already running can switch Pontrel
    // mode on again in the same tick.
    DoWhenNoDAWIsActive();
  }
  if (NoDAWChoice() == Raw(DoWhenNoPresetIsActive::Nothing)) return;
  const ProcessProgramList& list = lsDAWProcesses();
  if (list.empty()) return;

  const std::vector<RunningApplication> apps = runningApplications();
  for (const ProcessProgramElementPtr& entry : list) {
    if (entry->ProcessName.isEmpty()) continue;
    // "Live.exe" is searched for as "Live". An entry of just ".exe" becomes empty, which
    // FindRunningAppsContaining answers with no match.
    const QString name = QString(entry->ProcessName).remove(QStringLiteral(".exe"));
    const auto matches = FindRunningAppsContaining(apps, name);
    if (matches.empty()) continue;
    // The program's own full name is kept, not the entry's, because FindRunningAppsNamed compares
    // it exactly. The dereference relies on FindRunningAppsContaining returning only programs that
    // have a name.
    currentlyActiveProcess = *matches.front().localizedName;
    // Rearms DoWhenNoDAWIsActive for the end of this match.
    actionNoPresetDone = false;
    if (NoDAWChoice() == Raw(DoWhenNoPresetIsActive::SelectPreset)) {
      SelectPresetOnDevice(entry->PresetID);
    }
    SetIsPontrelActive(true);
    return;
  }
  DoWhenNoDAWIsActive();
}

void AppDelegate::DoWhenNoDAWIsActive() {
  // Ticks without a match come here again and again; the flag lets only the first act, so a mode
  // or preset the user picks afterwards is not overridden.
  if (actionNoPresetDone) return;
  actionNoPresetDone = true;
  const int choice = NoDAWChoice();
  if (choice == Raw(DoWhenNoPresetIsActive::SelectPreset)) {
    SelectPresetOnDevice(QSettings().value(UserDefaults::WhenNoDAWIsActivePreset, 0).toInt());
    SetIsPontrelActive(true);
  } else if (choice == Raw(DoWhenNoPresetIsActive::Deactivate)) {
    SetIsPontrelActive(false);
  }
}

std::vector<RunningApplication> AppDelegate::FindRunningAppsNamed(
    const std::vector<RunningApplication>& apps) const {
  std::vector<RunningApplication> found;
  for (const RunningApplication& app : apps) {
    if (app.localizedName && *app.localizedName == currentlyActiveProcess) found.push_back(app);
  }
  return found;
}

std::vector<RunningApplication> AppDelegate::FindRunningAppsContaining(
    const std::vector<RunningApplication>& apps, const QString& name) {
  std::vector<RunningApplication> found;
  if (name.isEmpty()) return found;
  for (const RunningApplication& app : apps) {
    if (app.localizedName && app.localizedName->contains(name, Qt::CaseInsensitive)) {
      found.push_back(app);
    }
  }
  return found;
}

void AppDelegate::SelectPresetOnDevice(int id) {
  Talvex* device = Shared::CurrentDevice;
  if (device == nullptr || device->connectionState() != ConnectionState::connected) return;
  const PresetElementPtr current = device->CurrentPreset();
  if (current != nullptr && current->ID() == id) return;
  // Drops IDs outside 0 to 255, such as the -1 of an empty list entry.
  if (id < 0 || id > 255) return;
  device->SetActivePreset(id);
}
