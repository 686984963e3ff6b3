#pragma once
// The program's entry in the desktop session's autostart folder (XDG autostart:
// $XDG_CONFIG_HOME/autostart, ~/.config/autostart without it). The session starts whatever an
// entry there names when the user logs in. Main thread only.

#include <QString>

class SessionAutostart {
 public:
  SessionAutostart() = delete;

  static inline const QString kEntryName = QStringLiteral("pontrel.desktop");

  static QString EntryPath();
  static bool Exists();
  // Writes an entry that starts `program` (an absolute path), replacing any there. False, with a
  // printed line, when it cannot be written.
  static bool Enable(const QString& program);
  // Removes the entry; true when none is left.
  static bool Disable();

  // The Exec value that runs `program` alone, quoted and escaped as desktop entries require.
  static QString ExecValue(const QString& program);
};
