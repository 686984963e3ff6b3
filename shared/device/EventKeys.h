#pragma once
// Notification names kept for the application; the library itself posts only the first.

#include <QString>

class EventKeys {
 public:
  EventKeys() = delete;

  static inline const QString EventRefreshPresetCombo =
      QStringLiteral("mvk.EventRefreshPresetCombo");
  static inline const QString EventKeyButtonClicked = QStringLiteral("mvk.EventKeyButtonClicked");
  static inline const QString EventKeyActiveExtensionChanged =
      QStringLiteral("mvk.EventKeyActiveExtensionChanged");
  static inline const QString EventKeyShowEnableTestMode =
      QStringLiteral("mvk.EventKeyShowEnableTestMode");
};
