#pragma once
// The base of the fader units: eight channel strips, each with a motor fader with touch sensing,
// an encoder with an LED ring, four keys with LEDs and a channel display. It turns fader
// positions and ring values into MIDI events, keeps the display sets (live, static and one per
// encoder layer) and sends their flagged values, each live display at most once per 0.1 s;
// a repeating 0.1 s timer on the constructing thread retries what that throttle held back.
// It also applies the surface's own MIDI events for the unit (touch, fader moves, encoder steps,
// test-mode key presses) as its model lays them out.
//
// Threads: setters run on the main thread and on the OSC receive thread, the status decoder
// writes key states on the HID thread; senders and list switches are serialised per unit.

#include "ButtonState.h"
#include "OLEDDisplay.h"
#include "TalvexX.h"

#include <QByteArray>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QTimer;
struct Notification;

class TalvexF : public TalvexX {
 public:
  static constexpr int kStrips = 8;
  static constexpr int kMaxFaderPosition = 4095;
  // A live display is sent at most this often unless a refresh is forced.
  static constexpr std::chrono::milliseconds kRefreshInterval{100};

  // The toggles of one key row (ToggleKnobsLeft and its kin).
  using KeyToggle = void (TalvexF::*)(int index, std::uint8_t ledNote);

  // Where a model puts the controls whose MIDI events the unit applies to itself; the handling
  // is the same for every model.
  struct SurfaceMidi {
    // The touch notes of faders 1 to 8 run from here.
    std::uint8_t firstTouchNote;
    // Data 2 of a touch or a key press; any other value is a release.
    std::uint8_t pressed;
    // The keys of the test mode in rows of eight (strips 1 to 8), the LED of each key at the
    // same place, and the toggle of each row.
    std::span<const std::uint8_t> keys;
    std::span<const std::uint8_t> keyLeds;
    std::span<const KeyToggle> rowToggles;
    // The lowest pitch bend taken as a fader position.
    int pitchBendMin;
    // The controllers that step the unit's base ring of the same id; without any, controllers
    // are not observed.
    std::span<const std::uint8_t> steppedEncoders;
  };

  TalvexF(Talvex* main, int id);
  ~TalvexF() override;

  // The handler of the surface's own MIDI events for the unit, on the cables ID and ID + 8. It
  // does nothing for the Pontrel host, whose dispatcher reacts to surface MIDI instead.
  void Main_MidiMessageReceived(const Notification& n);

  // --- Display sets. Copies are handed out; the displays themselves are shared.
  OLEDDisplayList Displays() const;
  void SetDisplays(OLEDDisplayList v);
  OLEDDisplayList StaticDisplays() const;
  void SetStaticDisplays(OLEDDisplayList v);
  // One set per encoder layer; layer m (1..4) is at index m - 1.
  std::vector<OLEDDisplayList> VirtualDisplays() const;
  void SetVirtualDisplays(std::vector<OLEDDisplayList> v);
  OLEDDisplayList CurrentlyActiveDisplays() const;
  void SetCurrentlyActiveDisplays(OLEDDisplayList v);

  // Builds the layer sets (encoder-function texts "Pan", "EQ", "Send", "FX"), the live set and
  // the static set (track numbers ID * 8 + 1 ..., appended to the main device's list); the live
  // set becomes active. Values stored here raise no flag.
  void InitDisplays();
  // Sends what is flagged (with force: every text line and the track numbers as well) while the
  // surface is in Pontrel mode; a live display processed less than 0.1 s ago is held back for
  // the timer.
  void RefreshDisplays(bool force);
  // Line 1 top, 2 bottom (12 bytes), 3 encoder function (8 bytes), as UTF-8 cut by bytes.
  void SendDisplayText(const QString& text, int line, int display);
  void SendDisplayTextChunk(int unit, int display, int line, int offset, const QByteArray& buffer);
  void SendTrackNumbers(int unit, const std::array<std::uint8_t, kStrips>& numbers);
  // The timer's tick: sends what was held back. The timer runs only while something is held
  // back, so an idle unit wakes nobody ten times a second.
  void dtRefreshDisplay_Tick();
  bool dtRefreshDisplayNeeded() const { return dtRefreshDisplayNeeded_.load(); }
  bool RefreshTimerIsRunning() const { return refreshTimerRunning_.load(); }

  // --- Rings: channel 2 for pan rings, 1 for the others, cable ID.
  void SendEncoderValues(bool force) override;
  // Every ring of every list back to 0 and "not sent", without sending.
  void ResetEncoderValues();

  // --- Faders, n = 1..8. Setting a position clamps it to 0..4095; a change posts
  // "mvk.EventKeyFaderPositionChanged" and moves the motor fader.
  int FaderPosition(int n) const;
  void SetFaderPosition(int n, int position);
  // A position the surface reported: stored as given, no event, nothing sent. index 0..7.
  void SetFaderPositionRaw(int index, int position);
  void SendFaderPosition(int fader, double position);
  bool FaderIsTouched(int n) const;
  void SetFaderIsTouched(int n, bool v);
  int Fader1Position() const { return FaderPosition(1); }
  void SetFader1Position(int p) { SetFaderPosition(1, p); }
  int Fader2Position() const { return FaderPosition(2); }
  void SetFader2Position(int p) { SetFaderPosition(2, p); }
  int Fader3Position() const { return FaderPosition(3); }
  void SetFader3Position(int p) { SetFaderPosition(3, p); }
  int Fader4Position() const { return FaderPosition(4); }
  void SetFader4Position(int p) { SetFaderPosition(4, p); }
  int Fader5Position() const { return FaderPosition(5); }
  void SetFader5Position(int p) { SetFaderPosition(5, p); }
  int Fader6Position() const { return FaderPosition(6); }
  void SetFader6Position(int p) { SetFaderPosition(6, p); }
  int Fader7Position() const { return FaderPosition(7); }
  void SetFader7Position(int p) { SetFaderPosition(7, p); }
  int Fader8Position() const { return FaderPosition(8); }
  void SetFader8Position(int p) { SetFaderPosition(8, p); }
  bool Fader1IsTouched() const { return FaderIsTouched(1); }
  void SetFader1IsTouched(bool v) { SetFaderIsTouched(1, v); }
  bool Fader2IsTouched() const { return FaderIsTouched(2); }
  void SetFader2IsTouched(bool v) { SetFaderIsTouched(2, v); }
  bool Fader3IsTouched() const { return FaderIsTouched(3); }
  void SetFader3IsTouched(bool v) { SetFaderIsTouched(3, v); }
  bool Fader4IsTouched() const { return FaderIsTouched(4); }
  void SetFader4IsTouched(bool v) { SetFaderIsTouched(4, v); }
  bool Fader5IsTouched() const { return FaderIsTouched(5); }
  void SetFader5IsTouched(bool v) { SetFaderIsTouched(5, v); }
  bool Fader6IsTouched() const { return FaderIsTouched(6); }
  void SetFader6IsTouched(bool v) { SetFaderIsTouched(6, v); }
  bool Fader7IsTouched() const { return FaderIsTouched(7); }
  void SetFader7IsTouched(bool v) { SetFaderIsTouched(7, v); }
  bool Fader8IsTouched() const { return FaderIsTouched(8); }
  void SetFader8IsTouched(bool v) { SetFaderIsTouched(8, v); }

  // --- Key states of the four keys per strip, index 0..7. A toggle flips the state and, in
  // test mode, lights or darkens the key's LED.
  std::array<bool, kStrips> KnobsLeftsIsOn() const { return Get(_KnobsLeftsIsOn); }
  void SetKnobsLeftsIsOn(const std::array<bool, kStrips>& v) { Set(_KnobsLeftsIsOn, v); }
  std::array<bool, kStrips> KnobsRightsIsOn() const { return Get(_KnobsRightsIsOn); }
  void SetKnobsRightsIsOn(const std::array<bool, kStrips>& v) { Set(_KnobsRightsIsOn, v); }
  std::array<bool, kStrips> KnobsLowerLeftsIsOn() const { return Get(_KnobsLowerLeftsIsOn); }
  void SetKnobsLowerLeftsIsOn(const std::array<bool, kStrips>& v) { Set(_KnobsLowerLeftsIsOn, v); }
  std::array<bool, kStrips> KnobsLowerRightsIsOn() const { return Get(_KnobsLowerRightsIsOn); }
  void SetKnobsLowerRightsIsOn(const std::array<bool, kStrips>& v) {
    Set(_KnobsLowerRightsIsOn, v);
  }
  void ToggleKnobsLeft(int index, std::uint8_t ledNote);
  void ToggleKnobsRight(int index, std::uint8_t ledNote);
  void ToggleKnobsLowerRight(int index, std::uint8_t ledNote);
  void ToggleKnobsLowerLeft(int index, std::uint8_t ledNote);

  // --- Key LED states per strip (n = 1..8); plain stored values.
  std::optional<ButtonState> Mute(int n) const;
  void SetMute(int n, std::optional<ButtonState> v);
  std::optional<ButtonState> Rec(int n) const;
  void SetRec(int n, std::optional<ButtonState> v);
  std::optional<ButtonState> Select(int n) const;
  void SetSelect(int n, std::optional<ButtonState> v);
  std::optional<ButtonState> FaderKnob(int n) const;
  void SetFaderKnob(int n, std::optional<ButtonState> v);

  // --- Unit commands (short frames addressed to unit ID + 1).
  void SendUnitCommand0C(bool on);
  void SendUnitCommand1CForward(std::uint8_t a, std::uint8_t b);
  void SendUnitCommand1C(std::uint8_t a, std::uint8_t b);
  void SendUnitCommand0CBlink();
  void SendUnitCommand2C();

 protected:
  // Registers Main_MidiMessageReceived for the events midi names; midi outlives the unit.
  void ObserveSurfaceMidi(const SurfaceMidi& midi);

 private:
  using KeyStates = std::array<std::atomic<bool>, kStrips>;
  using ButtonStates = std::array<std::optional<ButtonState>, kStrips>;
  static std::array<bool, kStrips> Get(const KeyStates& keys);
  static void Set(KeyStates& keys, const std::array<bool, kStrips>& v);
  void Toggle(KeyStates& keys, int index, std::uint8_t ledNote);
  std::optional<ButtonState> GetButton(const ButtonStates& b, int n) const;
  void SetButton(ButtonStates& b, int n, std::optional<ButtonState> v);
  void SendUnitCommand(std::initializer_list<int> payload);
  // From any thread: a refresh was held back.
  void HoldBackRefresh();

  OLEDDisplayList Displays_;
  OLEDDisplayList StaticDisplays_;
  std::vector<OLEDDisplayList> VirtualDisplays_{OLEDDisplayList{}};
  OLEDDisplayList CurrentlyActiveDisplays_;
  std::unique_ptr<QTimer> dtRefreshDisplay;
  std::atomic<bool> dtRefreshDisplayNeeded_{false};
  // Started or asked to start, not yet stopped by a tick.
  std::atomic<bool> refreshTimerRunning_{false};
  KeyStates _KnobsLeftsIsOn{};
  KeyStates _KnobsRightsIsOn{};
  KeyStates _KnobsLowerLeftsIsOn{};
  KeyStates _KnobsLowerRightsIsOn{};
  std::array<std::atomic<bool>, kStrips> _FaderIsTouched{};
  std::array<std::atomic<int>, kStrips> _FaderPosition{};
  ButtonStates Mute_;
  ButtonStates Rec_;
  ButtonStates Select_;
  ButtonStates FaderKnob_;
  const SurfaceMidi* surfaceMidi_ = nullptr;
};
