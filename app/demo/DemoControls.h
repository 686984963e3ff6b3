#pragma once
// The demo's names for the Orvane's controls, in both directions: the key a typed command
// presses ("play", "mute 3"), and what to call an LED, ring, fader or display that the
// application sets. Strips are numbered 1 to 64 across the eight fader units, as on the surface.

#include <QString>
#include <QStringList>

#include <optional>

class DemoControls {
 public:
  DemoControls() = delete;

  static constexpr int kStrips = 64;
  static constexpr int kStripsPerUnit = 8;

  // A control as its MIDI events carry it: the unit's cable and the note or controller number.
  struct Address {
    int cable = 0;
    int number = 0;
  };

  // A key by its name, with its strip for the strip keys; nothing for an unknown name, a strip
  // key without a strip in 1..64, or a transport key with one.
  static std::optional<Address> Key(const QString& name, std::optional<int> strip);
  // The encoder turned by "turn": a strip's encoder, or strip 0 for the transport's volume.
  static std::optional<Address> Encoder(int strip);
  // The fader of a strip (its cable and pitch-bend channel).
  static std::optional<Address> Fader(int strip);

  static bool IsStripKey(const QString& name);
  static QStringList TransportKeyNames();
  static QStringList StripKeyNames();

  // "play", "mute 3", "click 12"; the bare numbers for an LED no key owns.
  static QString LedName(int cable, int note);
  // "3", "volume"; the bare numbers for a ring no encoder owns.
  static QString RingName(int cable, int controller);
  static int Strip(int cable, int index) { return cable * kStripsPerUnit + index + 1; }
};
