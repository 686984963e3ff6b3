/*
 * Manages one desktop entry file whose presence makes the session start the program. Enable,
 * Disable and Exists all work on the path from EntryPath and keep no state of their own, so the
 * file itself is the setting. Enable refuses names with control characters, makes the folder, and
 * writes the entry with the program escaped by ExecValue.
 */
#include "SessionAutostart.h"

#include "PrintLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

QString SessionAutostart::EntryPath() {
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(config).filePath(QStringLiteral("autostart/") + kEntryName);
}

bool SessionAutostart::Exists() { return QFileInfo::exists(EntryPath()); }

QString SessionAutostart::ExecValue(const QString& program) {
  // Inside a quoted argument these four take a backslash; then the value's own escaping doubles
  // every backslash, and a field code's percent sign is doubled.
  QString quoted;
  // Two layers of escaping, in this order: a$b first becomes a\$b, and the doubling below then
  // makes it a\\$b. A single backslash ends up as four, and 50% becomes 50%%.
  for (const QChar c : program) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    quoted += c;
  }
  quoted = u'"' + quoted + u'"';
  quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
  quoted.replace(QStringLiteral("%"), QStringLiteral("%%"));
  return quoted;
}

bool SessionAutostart::Enable(const QString& program) {
  const QString path = EntryPath();
  // A line break would end the Exec line and start another key.
  for (const QChar c : program) {
    if (c.category() == QChar::Other_Control) {
      PrintLine("autostart: %s cannot be named in a desktop entry", qUtf8Printable(program));
      return false;
    }
  }
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    PrintLine("autostart: cannot make the folder of %s", qUtf8Printable(path));
    return false;
  }
  const QString entry = QStringLiteral(
                            "[Desktop Entry]\n"
                            "Type=Application\n"
                            "Name=Pontrel\n"
                            "Comment=Starts Pontrel with the desktop session\n"
                            "Exec=%1\n"
                            "Icon=pontrel\n"
                            "Terminal=false\n"
                            "X-GNOME-Autostart-enabled=true\n")
                            .arg(ExecValue(program));
  // The text goes to a temporary file that replaces the entry only on commit, so a failed write
  // leaves an earlier entry as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(entry.toUtf8()) < 0 || !file.commit()) {
    PrintLine("autostart: cannot write %s: %s", qUtf8Printable(path),
              qUtf8Printable(file.errorString()));
    return false;
  }
  return true;
}

bool SessionAutostart::Disable() {
  const QString path = EntryPath();
  // An entry that is already gone counts as success, so disabling twice is harmless.
  if (!QFileInfo::exists(path)) return true;
  if (QFile::remove(path)) return true;
  PrintLine("autostart: cannot remove %s", qUtf8Printable(path));
  return false;
}
