#pragma once
// The twenty Pontrel presets on disk: one XML file each in the presets folder of the user's
// data folder, filled from the default presets on the first run, and preset files the user
// imports and exports through the panels. Files are written atomically. Main thread only.

#include "StaticState.h"

#include <QString>
#include <QUrl>

class PresetFileUi;

class PresetFiles {
 public:
  PresetFiles() = delete;

  static constexpr int kPresetCount = 20;
  static inline const QString kExtension = QStringLiteral("qPonPres");
  static inline const QString kDefaultPresets = QStringLiteral(":/Presets");

  // The presets folder ending in "/", and as a URL; empty until CreatePresetsFolder succeeded.
  static inline QString PresetsFolderPath;
  static inline QUrl PresetsFolderURL;

  // The folder's name for an application identifier: lower case without "-"; "morvesk" for
  // none.
  static QString PresetsFolderName(const QString& identifier);
  // "Preset" + (index + 1) + ".qPonPres".
  static QString PresetFileName(int index);

  // Creates the folder in the user's data folder when needed. A failure is silent and leaves
  // the folder path empty.
  static void CreatePresetsFolder();
  // Copies every file of the default presets folder into the presets folder; a file already
  // there is kept and its error printed.
  static void CopyDefaultPresets(const QString& defaultsFolder = kDefaultPresets);
  // Appends the twenty presets with IDs 0 to 19 to Presets::lsPresets.
  static void CreatePresets();

  // internal: writes the preset with ID index into its file, unless that would write what the
  // file holds as last read or saved, and never over a file its start-up could neither read nor
  // move aside. Not internal: exports it to a file the user picks.
  static void SavePresetXML(int index, bool internal);
  // internal: reads the preset with ID index from its file, when there is one; the first read of
  // a run removes what saves killed mid-write left in the folder (AtomicFile). A file that cannot
  // be read or holds no preset, or a link to nothing, is moved aside with one line, so no save
  // writes over it; one that cannot be moved aside stays, and the preset is not saved in this
  // run. Not internal: imports a file the user picks into the preset and saves it into the
  // preset's own file; a file of another model, no regular file, one larger than
  // RegularFile::MaxBytes(), one in an encoding the reader does not take (XMLTextDecoder), past
  // the XML bounds (kXMLMaxDepth, kXMLMaxElements) or with a text longer than
  // PresetXML::kMaxTextLength is refused with an alert.
  static void LoadPresetXML(int index, bool internal);

  // The panels of import and export; without them neither does anything.
  static void SetUi(PresetFileUi* ui);
};

// No presets folder, as at start, for StaticState::Reset().
inline const bool kPresetFilesStaticsRegistered = StaticState::Register([] {
  PresetFiles::PresetsFolderPath.clear();
  PresetFiles::PresetsFolderURL.clear();
});
