// Writes the default Pontrel presets, the reset preset twenty times, into the folder given, as
// this program's own writer makes them: resources/Presets holds its output.

#include "PresetFiles.h"
#include "PresetXML.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fputs("usage: make_default_presets FOLDER\n", stderr);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const PresetElementPontrel preset;
  const QByteArray data = (PresetXML::kDeclaration + PresetXML::Write(preset)).toUtf8();
  for (int i = 0; i < PresetFiles::kPresetCount; ++i) {
    QSaveFile file(folder.filePath(PresetFiles::PresetFileName(i)));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
      std::fprintf(stderr, "make_default_presets: %s\n", qPrintable(file.errorString()));
      return 1;
    }
  }
  return 0;
}
