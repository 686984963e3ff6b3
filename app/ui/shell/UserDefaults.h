#pragma once
// The keys of the application's settings (QSettings), and the notice that the options window
// saved them. Nothing else is stored: presets have their own files.

#include <QString>

namespace UserDefaults {
inline const QString FirstTimeOpening = QStringLiteral("FirstTimeOpening");
inline const QString StartMinimized = QStringLiteral("StartMinimized");
inline const QString AutomaticallySwitchPresets = QStringLiteral("AutomaticallySwitchPresets");
inline const QString WhenNoDAWIsActiveDo = QStringLiteral("WhenNoDAWIsActiveDo");
inline const QString WhenNoDAWIsActivePreset = QStringLiteral("WhenNoDAWIsActivePreset");
inline const QString DAWProcessPresetList = QStringLiteral("DAWProcessPresetList");

// The value "FirstTimeOpening" holds once the first run is done.
inline constexpr int kFirstRunDone = 5;

// Posted by the options window once it has saved the settings, with the saved switch under
// AutomaticallySwitchPresets: the workstation scan follows it without the window knowing the
// scan.
inline const QString EventKeyOptionsSaved = QStringLiteral("mvk.EventKeyOptionsSaved");
}  // namespace UserDefaults
