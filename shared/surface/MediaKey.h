#pragma once
// The keys of the computer a control can press. The raw values are the keys' Windows virtual-key
// codes, so a preset file carries the same code on every platform: never change them.

#include <array>
#include <cstdint>
#include <optional>

enum class MediaKey : std::int32_t {
  None = 0,
  MediaPlayPause = 179,
  MediaStop = 178,
  MediaNextTrack = 176,
  MediaPreviousTrack = 177,
  VolumeDown = 174,
  VolumeUp = 175,
  VolumeMute = 173,
  BrowserBack = 166,
  BrowserForward = 167,
  Enter = 13,
  Escape = 27,
  Home = 36,
  Sleep = 95,
  F1 = 112,
  // There is no F2.
  F3 = 114,
  F4 = 115,
  F5 = 116,
  F6 = 117,
  F7 = 118,
  F8 = 119,
  F9 = 120,
  F10 = 121,
  F11 = 122,
  F12 = 123,
  PageDown = 34,
  PageUp = 33,
  ArrowUp = 38,
  ArrowDown = 40,
  ArrowLeft = 37,
  ArrowRight = 39,
};

// Every key in the order the key menus list them.
inline constexpr std::array<MediaKey, 31> kAllMediaKeys{
    MediaKey::None,
    MediaKey::MediaPlayPause,
    MediaKey::MediaStop,
    MediaKey::MediaNextTrack,
    MediaKey::MediaPreviousTrack,
    MediaKey::VolumeDown,
    MediaKey::VolumeUp,
    MediaKey::VolumeMute,
    MediaKey::BrowserBack,
    MediaKey::BrowserForward,
    MediaKey::Enter,
    MediaKey::Escape,
    MediaKey::Home,
    MediaKey::Sleep,
    MediaKey::F1,
    MediaKey::F3,
    MediaKey::F4,
    MediaKey::F5,
    MediaKey::F6,
    MediaKey::F7,
    MediaKey::F8,
    MediaKey::F9,
    MediaKey::F10,
    MediaKey::F11,
    MediaKey::F12,
    MediaKey::PageDown,
    MediaKey::PageUp,
    MediaKey::ArrowUp,
    MediaKey::ArrowDown,
    MediaKey::ArrowLeft,
    MediaKey::ArrowRight,
};

// Only the 31 codes above give a key; 113 (F2) among the rest gives none.
std::optional<MediaKey> MediaKeyFromRaw(std::int64_t raw);
constexpr std::int32_t RawValue(MediaKey k) { return static_cast<std::int32_t>(k); }
