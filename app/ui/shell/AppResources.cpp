/*
 * Finds a named resource folder by trying the search paths in order; the first existing directory
 * wins and is returned with symbolic links and ".." resolved. A non-empty test list replaces the
 * default paths entirely.
 */
#include "AppResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QStringList testPaths;
}  // namespace

QStringList AppResources::SearchPaths() {
  if (!testPaths.isEmpty()) return testPaths;
  const QString program = QCoreApplication::applicationDirPath();
  return {program, QDir(program).filePath(QStringLiteral("../share/pontrel"))};
}

void AppResources::SetSearchPathsForTesting(const QStringList& paths) { testPaths = paths; }

QString AppResources::Folder(const QString& name) {
  for (const QString& base : SearchPaths()) {
    const QFileInfo folder(QDir(base).filePath(name));
    if (folder.isDir()) return folder.canonicalFilePath();
  }
  return {};
}
