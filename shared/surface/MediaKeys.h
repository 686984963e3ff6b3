#pragma once
// Presses a media key as a pair of system-defined key events. Ten keys have an auxiliary-control
// key type and post; the other 21 post nothing.

#include "MediaKey.h"
#include "MediaKeyPoster.h"

#include <QString>

#include <optional>

class MediaKeys {
 public:
  MediaKeys() = delete;

  // Fixed English texts of the key menus, not localised.
  static QString KeyDisplayName(MediaKey key);
  // The auxiliary-control key type the key posts; 0 (volume up) is a real type.
  static std::optional<int> AuxKeyType(MediaKey key);

  // Key down, then key up at once.
  static void PressKey(MediaKey key, MediaKeyPoster& poster = SystemMediaKeyPoster());
  static void SendKey(MediaKey key, bool down, MediaKeyPoster& poster = SystemMediaKeyPoster());
};
