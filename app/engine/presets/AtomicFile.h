#pragma once
// A file written whole or not at all: the data goes into a temporary beside it, reaches the disk
// and is renamed over the file, so a crash, a kill or a full disk leaves the old file. The
// temporary's name is the program's own, "." + the file's name + ".pontrel-save-" + eight letters
// and digits, so what a killed write left is told apart from anything a user keeps there.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

class AtomicFile {
 public:
  AtomicFile() = delete;

  // Writes data to path. A link is followed to the file it names, and a file replaced keeps its
  // permissions. False with error saying why: the old file is then as it was, and no temporary
  // stays beside it. A file that is not writable is left alone.
  static bool Write(const QString& path, const QByteArray& data, QString& error);

  // The name of the file whose temporary is called name; empty for any other name.
  static QString TemporaryOf(QStringView name);

  // Removes what killed writes left in folder: regular files of the running user named as
  // temporaries of one of fileNames. Links, pipes, sockets, folders and other users' files stay
  // whatever their names. The folder is listed once.
  static void RemoveTemporaries(const QString& folder, const QStringList& fileNames);
};
