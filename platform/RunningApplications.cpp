/*
 * Lists one user's processes by walking the numeric folders of a /proc-like tree. List keeps the
 * folders owned by the given uid, reads each one's cmdline and comm, and lets DisplayName choose a
 * name from the two. A file that cannot be opened reads as empty, so a process without a usable
 * name stays in the list with none.
 */
#include "RunningApplications.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace {

QByteArray ReadSmallFile(const QString& path) {
  QFile file(path);
  // /proc files report size 0: read until the end.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

std::optional<QString> RunningApplications::DisplayName(const QByteArray& cmdline,
                                                        const QByteArray& comm) {
  const QString command = QString::fromUtf8(cmdline.left(cmdline.indexOf('\0')));
  if (!command.isEmpty()) {
    // Without a separator both searches give -1, so the cut keeps the whole command;
    // "C:\Tools\App.exe" gives "App.exe".
    const qsizetype cut = std::max(command.lastIndexOf(u'/'), command.lastIndexOf(u'\\'));
    const QString base = command.mid(cut + 1);
    if (!base.isEmpty()) return base;
  }
  // Kernel threads have no command line; their names are not programs of the user.
  if (cmdline.isEmpty()) return std::nullopt;
  // Also reached when the first argument is empty or ends in a separator.
  const QString name = QString::fromUtf8(comm).trimmed();
  if (name.isEmpty()) return std::nullopt;
  return name;
}

std::vector<RunningApplication> RunningApplications::List(const QString& procRoot, uint uid) {
  std::vector<RunningApplication> apps;
  const QDir root(procRoot);
  for (const QString& entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool isPid = false;
    const qint64 pid = entry.toLongLong(&isPid);
    if (!isPid || pid <= 0) continue;
    const QString folder = root.filePath(entry);
    if (QFileInfo(folder).ownerId() != uid) continue;
    const QByteArray cmdline = ReadSmallFile(folder + QStringLiteral("/cmdline"));
    apps.push_back({pid, DisplayName(cmdline, ReadSmallFile(folder + QStringLiteral("/comm")))});
  }
  // The folder listing is in name order, which puts "10" before "9".
  std::sort(apps.begin(), apps.end(),
            [](const RunningApplication& a, const RunningApplication& b) { return a.pid < b.pid; });
  return apps;
}

std::vector<RunningApplication> RunningApplications::List() {
  return List(QStringLiteral("/proc"), static_cast<uint>(::getuid()));
}
