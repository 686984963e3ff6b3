#include "OpenManualsFolder.h"

#include "AppResources.h"
#include "ShellUi.h"

void OpenManualsFolder() {
  const QString folder = AppResources::Folder(QStringLiteral("Manuals"));
  if (!folder.isEmpty()) {
    ShellUi::Current().ShowFolder(folder);
    return;
  }
  //% "Manual"
  const QString message = qtTrId("sManual");
  //% "The manuals folder was not found. Installing the application again restores it."
  ShellUi::Current().ShowWarning(message, qtTrId("sManualsNotFound"));
}
