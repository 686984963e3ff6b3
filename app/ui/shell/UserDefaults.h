#pragma once
// The keys of the application's settings (QSettings). Nothing else is stored: presets have their
// own files.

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
}  // namespace UserDefaults
