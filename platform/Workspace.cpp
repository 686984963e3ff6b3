/*
 * Lets only web addresses through to OpenUrl and holds the pointer that selects the workspace in
 * use.
 */
#include "Workspace.h"

#include "DesktopWorkspace.h"

namespace {

Workspace* installed = nullptr;

}  // namespace

bool Workspace::IsWebAddress(const QString& text) {
  const QUrl address(text, QUrl::StrictMode);
  const QString scheme = address.scheme().toLower();
  return address.isValid() && !address.host().isEmpty() &&
         (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

bool Workspace::OpenWebAddress(const QString& setting) {
  return IsWebAddress(setting) && OpenUrl(QUrl(setting, QUrl::StrictMode));
}

Workspace& Workspace::Current() {
  // Built on the first call, even when another workspace is installed; SetCurrent takes no
  // ownership.
  static DesktopWorkspace desktop;
  return installed != nullptr ? *installed : desktop;
}

void Workspace::SetCurrent(Workspace* workspace) { installed = workspace; }
