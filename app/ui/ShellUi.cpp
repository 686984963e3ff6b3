/*
 * Keeps the installed shell object, with a desktop one built on first use as the fallback, and
 * filters address settings before they reach OpenAddress.
 */
#include "ShellUi.h"

#include "WidgetsShellUi.h"

#include <QUrl>

namespace {
ShellUi* installed = nullptr;
}  // namespace

bool ShellUi::IsWebAddress(const QString& text) {
  // Strict mode makes malformed text invalid instead of having QUrl repair it.
  const QUrl address(text, QUrl::StrictMode);
  const QString scheme = address.scheme().toLower();
  return address.isValid() && !address.host().isEmpty() &&
         (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

void ShellUi::OpenWebAddress(const QString& setting) {
  if (IsWebAddress(setting)) OpenAddress(QUrl(setting, QUrl::StrictMode));
}

ShellUi& ShellUi::Current() {
  static WidgetsShellUi desktop;
  return installed != nullptr ? *installed : desktop;
}

void ShellUi::SetCurrent(ShellUi* ui) { installed = ui; }
