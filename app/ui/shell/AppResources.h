#pragma once
// The application's resource folders on disk ("Manuals"): beside the program in the build tree,
// or in <prefix>/share/pontrel once installed.

#include <QString>
#include <QStringList>

class AppResources {
 public:
  AppResources() = delete;

  // The folder of that name, or empty when none exists.
  static QString Folder(const QString& name);

  // Where Folder looks, in order. Tests point it elsewhere; an empty list restores the default.
  static QStringList SearchPaths();
  static void SetSearchPathsForTesting(const QStringList& paths);
};
