#include "ShellUi.h"

#include "WidgetsShellUi.h"

#include <QUrl>

namespace {
ShellUi* installed = nullptr;
}  // namespace

void ShellUi::OpenWebAddress(const QString& setting) {
  const QUrl address(setting, QUrl::StrictMode);
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || address.host().isEmpty() ||
      (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) {
    return;
  }
  OpenAddress(address);
}

ShellUi& ShellUi::Current() {
  static WidgetsShellUi desktop;
  return installed != nullptr ? *installed : desktop;
}

void ShellUi::SetCurrent(ShellUi* ui) { installed = ui; }
