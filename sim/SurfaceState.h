#pragma once
// What the simulated surface shows: the firmware model decodes every output report the host
// writes to the units and keeps the result, so tests can say "the surface now shows X" or
// "nothing was sent". Units are numbered as on the wire: display frames address unit ID + 1,
// MIDI events travel on cable ID (bit 7, the Pontrel host's mark, is stripped).
//
// Threads: fed on the writing thread, read by tests on any thread; every member is guarded.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

class SurfaceState {
 public:
  static constexpr int kLineTop = 1;
  static constexpr int kLineBottom = 2;
  static constexpr int kLineEncoderFunction = 3;

  // One output report of the host.
  void Apply(const QByteArray& frame);

  // The line buffer of a display (12 bytes for lines 1 and 2, 8 for line 3) as the chunk frames
  // rebuilt it; zero bytes where nothing arrived.
  QByteArray LineBytes(int unit, int display, int line) const;
  // The same as text, up to the first zero byte.
  QString Text(int unit, int display, int line) const;
  // True when the last chunk frame came with the Pontrel host's kind (0x23, not 0x24).
  bool LastChunkWasPontrelKind() const;
  std::optional<std::array<std::uint8_t, 8>> TrackNumbers(int unit) const;

  // MIDI state by cable: VU levels (channel 0 left, 1 right), ring values by channel and
  // controller, motor fader positions (0..4095) by channel, key LEDs by note.
  std::optional<int> VuLevel(int cable, int display, int channel) const;
  std::optional<int> RingValue(int cable, int channel, int controller) const;
  std::optional<int> FaderPosition(int cable, int channel) const;
  std::optional<bool> KeyLed(int cable, int note) const;

  // Commands of the model: RGB LEDs by unit byte and LED, resets (with the host's mode byte),
  // the unit initialisation, static mode (each switch command flips it) and window closings.
  std::optional<std::array<std::uint8_t, 3>> RgbLed(int unit, int led) const;
  int ResetCount() const;
  int LastResetMode() const;
  int UnitInitCount() const;
  bool StaticMode() const;
  int StaticSwitchCount() const;
  int WindowClosingCount() const;

  // Display frames (text chunks and track numbers) addressed to a unit, and MIDI events on a
  // cable, since the start or the last ClearCounts. What the surface shows stays.
  int DisplayFrameCount(int unit) const;
  int MidiEventCount(int cable) const;
  int MidiEventCount() const;

  void ClearCounts();

 private:
  void ApplyMidi(const QByteArray& f);
  void ApplyCommand(const QByteArray& payload);

  mutable std::mutex mutex_;
  std::map<std::tuple<int, int, int>, QByteArray> lines_;  // unit, display, line
  std::map<int, std::array<std::uint8_t, 8>> trackNumbers_;
  std::map<std::tuple<int, int, int>, int> vu_;                     // cable, display, channel
  std::map<std::tuple<int, int, int>, int> rings_;                  // cable, channel, controller
  std::map<std::pair<int, int>, int> faders_;                       // cable, channel
  std::map<std::pair<int, int>, bool> keyLeds_;                     // cable, note
  std::map<std::pair<int, int>, std::array<std::uint8_t, 3>> rgb_;  // unit, led
  int resets_ = 0;
  int lastResetMode_ = -1;
  int unitInits_ = 0;
  bool staticMode_ = false;
  int staticSwitches_ = 0;
  int windowClosings_ = 0;
  std::map<int, int> displayFrames_;
  std::map<int, int> midiEvents_;
  bool lastChunkPontrelKind_ = false;
};
