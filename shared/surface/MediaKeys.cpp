/*
 * Turns a key into the events that press it. AuxKeyType gives the event type, SendKey packs that
 * type and the key state into one MediaKeyEvent, and PressKey does so twice, down before up. The
 * caller may pass its own poster to receive the events. KeyDisplayName stands apart and only
 * supplies texts.
 */
#include "MediaKeys.h"

QString MediaKeys::KeyDisplayName(MediaKey key) {
  switch (key) {
    case MediaKey::None:
      return QStringLiteral("-");
    case MediaKey::MediaPlayPause:
      return QStringLiteral("Play/Pause");
    case MediaKey::MediaStop:
      return QStringLiteral("Stop");
    case MediaKey::MediaNextTrack:
      return QStringLiteral("Next Track");
    case MediaKey::MediaPreviousTrack:
      return QStringLiteral("Previous Track");
    case MediaKey::VolumeDown:
      return QStringLiteral("Volume Down");
    case MediaKey::VolumeUp:
      return QStringLiteral("Volume Up");
    case MediaKey::VolumeMute:
      return QStringLiteral("Volume Mute");
    case MediaKey::BrowserBack:
      return QStringLiteral("Back");
    case MediaKey::BrowserForward:
      return QStringLiteral("Forward");
    case MediaKey::Enter:
      return QStringLiteral("Enter");
    case MediaKey::Escape:
      return QStringLiteral("Escape");
    case MediaKey::Home:
      return QStringLiteral("Home");
    case MediaKey::Sleep:
      return QStringLiteral("Sleep");
    case MediaKey::F1:
      return QStringLiteral("F1");
    case MediaKey::F3:
    case MediaKey::F4:
    case MediaKey::F5:
    case MediaKey::F6:
    case MediaKey::F7:
    case MediaKey::F8:
    case MediaKey::F9:
    case MediaKey::F10:
    case MediaKey::F11:
    case MediaKey::F12:
      // The raw codes count up by one from F1 = 112, so the distance from F1 plus one is the
      // number: F3 gives 114 - 112 + 1 = 3 and F12 gives 123 - 112 + 1 = 12.
      return QStringLiteral("F%1").arg(RawValue(key) - RawValue(MediaKey::F1) + 1);
    case MediaKey::PageDown:
      return QStringLiteral("Page down");
    case MediaKey::PageUp:
      return QStringLiteral("Page up");
    case MediaKey::ArrowUp:
      return QStringLiteral("Arrow up");
    case MediaKey::ArrowDown:
      return QStringLiteral("Arrow down");
    case MediaKey::ArrowLeft:
      return QStringLiteral("Arrow left");
    case MediaKey::ArrowRight:
      return QStringLiteral("Arrow right");
  }
  // Reached only by a value outside the enum, such as a cast integer; it yields a null QString.
  return {};
}

std::optional<int> MediaKeys::AuxKeyType(MediaKey key) {
  switch (key) {
    case MediaKey::MediaPlayPause:
      return 16;
    case MediaKey::MediaNextTrack:
      return 17;
    case MediaKey::MediaPreviousTrack:
      return 18;
    case MediaKey::VolumeDown:
      return 1;
    case MediaKey::VolumeUp:
      return 0;
    case MediaKey::VolumeMute:
      return 7;
    case MediaKey::Home:
      return 13;  // the launch panel
    case MediaKey::Sleep:
      return 6;  // the power key
    case MediaKey::ArrowUp:
      return 8;
    case MediaKey::ArrowDown:
      return 9;
    default:
      return std::nullopt;
  }
}

void MediaKeys::PressKey(MediaKey key, MediaKeyPoster& poster) {
  SendKey(key, true, poster);
  SendKey(key, false, poster);
}

void MediaKeys::SendKey(MediaKey key, bool down, MediaKeyPoster& poster) {
  const std::optional<int> type = AuxKeyType(key);
  // Tests whether a type is present, not its value: volume up has type 0 and must still post.
  if (!type) return;
  MediaKeyEvent event;
  event.ModifierFlags = down ? 0x0A00 : 0x0B00;
  // The type goes above the low 16 bits, which hold the state flags. For mute, type 7, key down
  // gives 0x70A00 and key up 0x70B00.
  event.Data1 = static_cast<std::int32_t>((*type << 16) | event.ModifierFlags);
  poster.Post(event);
}
