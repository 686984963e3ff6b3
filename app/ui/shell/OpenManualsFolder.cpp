#include "OpenManualsFolder.h"

#include "Alerts.h"
#include "AppResources.h"
#include "PontrelEngine.h"
#include "Workspace.h"

void OpenManualsFolder() {
  const QString folder = AppResources::Folder(QStringLiteral("Manuals"));
  if (folder.isEmpty()) {
    //% "Manual"
    const QString message = qtTrId("sManual");
    //% "The manuals folder was not found. Installing the application again restores it."
    Alerts::Current().ShowOK(nullptr, Alerts::Style::Warning, message, qtTrId("sManualsNotFound"));
    return;
  }
  // A folder the desktop would not show is an open failure like any other.
  Workspace::Current().RevealPath(folder, nullptr, [](bool taken) {
    if (!taken) PontrelEngine::ShowStartFailedAlert();
  });
}
