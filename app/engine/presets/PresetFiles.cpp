#include "PresetFiles.h"

#include "Alerts.h"
#include "AtomicFile.h"
#include "PresetFileUi.h"
#include "PresetPasswords.h"
#include "PresetXML.h"
#include "Presets.h"
#include "PrintLine.h"
#include "RegularFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringEncoder>

#include <fcntl.h>
#include <sys/stat.h>

#include <bitset>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

PresetFileUi* ui = nullptr;

void Print(const QString& text) { PrintLine("%s", qUtf8Printable(text)); }

PresetElementPontrelPtr PresetWithID(int index) {
  for (const auto& p : Presets::lsPresets()) {
    if (p->ID == index) return p;
  }
  return nullptr;
}

// Presets whose file could neither be read nor moved aside: no save writes over it in this run.
std::bitset<PresetFiles::kPresetCount> notSaved;
// The presets folder whose save leftovers were removed in this run.
QString leftoversRemovedFrom;

const bool kRunStateRegistered = StaticState::Register([] {
  notSaved.reset();
  leftoversRemovedFrom.clear();
});

// Writes the file in one piece: a crash or a full disk leaves the old file, never half a new
// one. A file the reader would refuse is not written either: the old one is kept.
bool WriteFile(const QString& path, const QByteArray& data, QString& error) {
  if (data.size() > RegularFile::MaxBytes()) {
    error = QStringLiteral("the preset is larger than %1 and could not be read back")
                .arg(RegularFile::SizeText(RegularFile::MaxBytes()));
    return false;
  }
  return AtomicFile::Write(path, data, error);
}

// What the unchanged test of a save compares, a document's text after its declaration, as a
// digest, so that no preset holds its file's text for the run. Blake2b takes a third of SHA-256's
// time in Qt's own code, and tells texts apart as well. It digests the text in UTF-8, as a save
// writes it: half the bytes of the decoded text where a file is mostly ASCII, as a preset is,
// and one text has one UTF-8 form, so any other text still gives another digest.
constexpr auto kDigest = QCryptographicHash::Blake2b_256;

// The bytes a save writes: the declaration, then the text, in UTF-8, encoded into the one block
// written rather than through a second copy of the text; declarationEnd: where the text starts.
QByteArray FileBytes(const QString& text, qsizetype& declarationEnd) {
  QStringEncoder encoder(QStringConverter::Utf8);
  QByteArray data(encoder.requiredSpace(PresetXML::kDeclaration.size() + text.size()),
                  Qt::Uninitialized);
  char* end = encoder.appendToBuffer(data.data(), PresetXML::kDeclaration);
  declarationEnd = end - data.constData();
  end = encoder.appendToBuffer(end, text);
  data.truncate(end - data.constData());
  return data;
}

// The digest of a file's text after its first ">", the end of its declaration, given a piece at
// a time as the reader decodes it; none where there is no ">", as in no text a save writes.
class FileDigest {
 public:
  void Add(QStringView piece) {
    if (inDeclaration_) {
      const qsizetype end = piece.indexOf(u'>');
      if (end < 0) return;
      piece = piece.sliced(end + 1);
      inDeclaration_ = false;
    }
    // A piece is at most a decoder's worth, so this block is taken once and reused.
    utf8_.resize(encoder_.requiredSpace(piece.size()));
    const char* end = encoder_.appendToBuffer(utf8_.data(), piece);
    digest_.addData(QByteArrayView(utf8_.constData(), end - utf8_.constData()));
  }
  QByteArray Result() const { return inDeclaration_ ? QByteArray() : digest_.result(); }

 private:
  QCryptographicHash digest_{kDigest};
  // Stateful: half a pair at a piece's end would wait for the next, though the decoder never
  // splits one.
  QStringEncoder encoder_{QStringConverter::Utf8};
  QByteArray utf8_;
  bool inDeclaration_ = true;
};

void ShowError(const QString& informativeText) {
  Alerts::Current().ShowOK(nullptr, Alerts::Style::Critical, QStringLiteral("Error"),
                           informativeText);
}

void ShowInvalidFileAlert() {
  //% "Error importing file. This file isn't a valid preset file."
  ShowError(qtTrId("Error importing file. This file isn't a valid preset file."));
}

// Renames without ever replacing what is at to: false with errno EEXIST when the name is taken.
bool RenameWithoutReplacing(const QString& from, const QString& to) {
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) ==
      0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: only this program writes the presets folder, and a second
  // instance does not run.
  struct stat taken {};
  if (::lstat(target.constData(), &taken) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(source.constData(), target.constData()) == 0;
}

// Copies kept of one preset file before the name search gives up.
constexpr int kMaxUnreadableCopies = 1000;

// A preset file that cannot be read is moved out of the way of the next save, which would write
// the defaults over it: "Preset5.qPonPres.unreadable", then ".unreadable.2" and on, never over an
// earlier copy. One line names the file, why, and where it went; false where it could not be
// moved, and then no save may write over it.
bool SetAside(const QString& path, const QString& why) {
  const QString head = path + QStringLiteral(" cannot be read (") + why + QStringLiteral(")");
  const QString base = path + QStringLiteral(".unreadable");
  for (int n = 1; n <= kMaxUnreadableCopies; ++n) {
    const QString aside = n == 1 ? base : base + QStringLiteral(".%1").arg(n);
    if (RenameWithoutReplacing(path, aside)) {
      Print(head + QStringLiteral(" and is kept as ") + aside +
            QStringLiteral("; the preset starts from its defaults."));
      return true;
    }
    if (errno != EEXIST) break;
  }
  const QString reason = errno == EEXIST ? QStringLiteral("no free name")
                                         : QString::fromLocal8Bit(std::strerror(errno));
  Print(head + QStringLiteral(" and cannot be moved aside (") + reason +
        QStringLiteral("); the preset starts from its defaults and is not saved until the next "
                       "start, so the file stays as it is."));
  return false;
}

// What saves killed between writing and renaming left in the folder: temporaries of the preset
// files, removed once a run. Nothing of the user's has their names.
void RemoveSaveLeftovers(const QString& folder) {
  if (leftoversRemovedFrom == folder) return;
  leftoversRemovedFrom = folder;
  QStringList fileNames;
  for (int i = 0; i < PresetFiles::kPresetCount; ++i)
    fileNames += PresetFiles::PresetFileName(i);
  AtomicFile::RemoveTemporaries(folder, fileNames);
}

}  // namespace

QString PresetFiles::PresetsFolderName(const QString& identifier) {
  const QString name = identifier.isEmpty() ? QStringLiteral("morvesk") : identifier;
  return name.toLower().remove(u'-');
}

QString PresetFiles::PresetFileName(int index) {
  return QStringLiteral("Preset%1.%2").arg(index + 1).arg(kExtension);
}

void PresetFiles::CreatePresetsFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) return;
  const QString folder =
      QDir(base).filePath(PresetsFolderName(QCoreApplication::applicationName()));
  if (!QDir().mkpath(folder)) return;
  PresetsFolderPath = folder + u'/';
  PresetsFolderURL = QUrl::fromLocalFile(PresetsFolderPath);
}

void PresetFiles::CopyDefaultPresets(const QString& defaultsFolder) {
  const QDir defaults(defaultsFolder);
  if (!defaults.exists()) return;
  if (PresetsFolderPath.isEmpty()) CreatePresetsFolder();
  const QStringList names = defaults.entryList(QDir::Files, QDir::Name);
  if (PresetsFolderURL.isEmpty()) return;
  const QDir target(PresetsFolderURL.toLocalFile());
  for (const QString& name : names) {
    QFile source(defaults.filePath(name));
    const QString destination = target.filePath(name);
    if (!source.copy(destination)) {
      Print(name + QStringLiteral(": ") + source.errorString());
      continue;
    }
    // A copy keeps the source's permissions, and resources are read-only.
    QFile::setPermissions(destination, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
}

void PresetFiles::CreatePresets() {
  for (int i = 0; i < kPresetCount; ++i) {
    auto preset = std::make_shared<PresetElementPontrel>();
    preset->ID = i;
    Presets::lsPresets().push_back(std::move(preset));
  }
}

void PresetFiles::SavePresetXML(int index, bool internal) {
  const auto preset = PresetWithID(index);
  if (!preset) return;
  qsizetype declarationEnd = 0;
  const QByteArray data = FileBytes(PresetXML::Write(*preset), declarationEnd);
  const QByteArray digest =
      internal ? QCryptographicHash::hash(QByteArrayView(data).sliced(declarationEnd), kDigest)
               : QByteArray();
  if (internal && digest == preset->RawXMLDigest) return;
  const QString fileName = PresetFileName(index);
  QString error;

  if (internal) {
    // Without the folder the file name would resolve against the working directory.
    if (PresetsFolderPath.isEmpty()) {
      Print(QStringLiteral("No presets folder: %1 is not saved.").arg(fileName));
      return;
    }
    // The file there was neither read nor moved aside; the start-up said so.
    if (index >= 0 && index < kPresetCount && notSaved.test(static_cast<std::size_t>(index)))
      return;
    if (!WriteFile(PresetsFolderPath + fileName, data, error)) {
      Print(QStringLiteral("Unexpected error: ") + error + u'.');
      return;
    }
    // What the file holds from now on, so that a change undone after this save is saved too.
    preset->RawXMLDigest = digest;
    return;
  }

  if (ui == nullptr) return;
  const auto chosen = ui->ChooseSaveLocation(fileName);
  if (!chosen || chosen->isEmpty()) return;
  const QString folder = QFileInfo(*chosen).absolutePath();
  if (!QDir().mkpath(folder)) {
    error = QStringLiteral("cannot create the folder ") + folder;
  } else {
    WriteFile(*chosen, data, error);
  }
  if (!error.isEmpty()) {
    Print(error);
    //% "Error while saving. Please choose another location!"
    ShowError(qtTrId("Error while saving. Please choose another location!"));
  }
}

void PresetFiles::LoadPresetXML(int index, bool internal) {
  QString path;
  if (internal) {
    if (PresetsFolderPath.isEmpty()) CreatePresetsFolder();
    if (PresetsFolderPath.isEmpty()) {
      Print(QStringLiteral("No presets folder: %1 is not read.").arg(PresetFileName(index)));
      return;
    }
    path = PresetsFolderPath + PresetFileName(index);
    RemoveSaveLeftovers(PresetsFolderPath);
  } else {
    if (ui == nullptr) return;
    const auto chosen = ui->ChooseFileToOpen();
    if (!chosen || chosen->isEmpty()) return;
    path = *chosen;
    Print(path);
  }
  // A link to nothing is something there, to be moved aside: a save would fail on it forever.
  if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return;
  const auto setAside = [&](const QString& why) {
    if (!SetAside(path, why) && index >= 0 && index < kPresetCount)
      notSaved.set(static_cast<std::size_t>(index));
  };

  const RegularFile file = RegularFile::Read(path);
  QString why = file.error;
  bool refused = false;
  // The own file's text is digested as it is decoded for the reader, not decoded again for it.
  FileDigest digest;
  std::function<void(QStringView)> sawText;
  if (internal) sawText = [&digest](QStringView piece) { digest.Add(piece); };
  auto document =
      file.IsRead() ? XMLDocumentFromData(file.data, &why, &refused, sawText) : std::nullopt;
  if (!document) {
    if (internal) {
      setAside(why);
    } else if (file.IsRefused() || refused) {
      ShowInvalidFileAlert();
    } else {
      SavePresetXML(index, true);
    }
    return;
  }
  // Any other document would be read as the defaults, and the next save would write them over
  // it. An import refuses it below for its missing model.
  if (internal && !PresetXML::HoldsPreset(*document)) {
    setAside(QStringLiteral("no preset in it"));
    return;
  }
  const auto preset = PresetWithID(index);
  if (!preset) return;
  const bool otherModel =
      !internal && XMLNodeText(XMLAttributeNode(XMLNodesNamed(*document, QStringLiteral("Preset")),
                                                QStringLiteral("Dev"))) != PresetXML::kDevice;
  const auto result = otherModel ? PresetXML::ReadResult{} : PresetXML::Read(*document, *preset);
  // Nothing below reads the tree; a large one goes before the save that follows an import.
  document.reset();
  if (result.refused) {
    if (internal) {
      setAside(*result.refused);
    } else {
      ShowInvalidFileAlert();
    }
    return;
  }
  // What the next unchanged test compares with. The own file does not hold what was imported, so
  // the save after an import writes.
  preset->RawXMLDigest = digest.Result();
  if (otherModel) {
    ShowInvalidFileAlert();
    return;
  }

  // The next save writes the preset without them, so the user learns of them here.
  if (result.skippedEntries > 0) {
    Print(QStringLiteral("%1: entries skipped, malformed or matching no control: %2")
              .arg(path)
              .arg(result.skippedEntries));
  }
  if (!internal) SavePresetXML(index, true);
  // A password found in a file goes into the credential store. The next save leaves the
  // password out of the file.
  if (result.password) PresetPasswords::Set(*preset, *result.password);
}

void PresetFiles::SetUi(PresetFileUi* newUi) { ui = newUi; }
