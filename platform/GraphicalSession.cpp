/*
 * Judges from environment variables and the argument list alone, without contacting a display,
 * whether windows can open, and words the line printed otherwise.
 */
#include "GraphicalSession.h"

#include <QtGlobal>

bool GraphicalSession::IsAvailable(const QStringList& arguments) {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    // A variable that is set but empty counts as missing.
    if (!qEnvironmentVariableIsEmpty(variable)) return true;
  }
  // Qt takes its own options with one dash or two.
  return arguments.contains(QStringLiteral("-platform")) ||
         arguments.contains(QStringLiteral("--platform"));
}

QString GraphicalSession::MissingText(const QString& program, const QString& command) {
  return QStringLiteral(
             "%1: needs a graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set); "
             "start it from the desktop, or without a screen under a virtual one: xvfb-run -a %2")
      .arg(program, command);
}
