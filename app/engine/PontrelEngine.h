#pragma once
// The Pontrel-mode engine the main page holds: it observes the device's control events, finds
// the element of the current preset each one addresses, decodes it and hands it to the actions.
// Free of widgets; it runs on the main thread, one event at a time.

#include "EncoderAssignmentMode.h"
#include "KeyElementPontrel.h"
#include "MidiMessage.h"

#include <memory>
#include <optional>

class Orvane;
class PageView;
class PresetElement;
struct Notification;

class PontrelEngine {
 public:
  // The device must outlive the engine.
  explicit PontrelEngine(Orvane* CurrentDevice);
  virtual ~PontrelEngine();
  PontrelEngine(const PontrelEngine&) = delete;
  PontrelEngine& operator=(const PontrelEngine&) = delete;

  // Observes the device's events on NotificationCenter::Default() until destruction.
  void AddDeviceObservers();

  // The control-event dispatcher. Acts only while Pontrel mode is on in the application and on
  // the surface, a preset is current and the cable names a unit.
  void currentDevice_MidiMessageReceived(const Notification& notification);

  // The Knob element a note-on addresses on the given layer, then on layer None.
  KeyElementPontrelPtr FindKeyForMidiMessage(const MidiMessage& message,
                                             EncoderAssignmentMode layer) const;

  // The matchers give every match in list order. A message number outside 0..255 matches
  // nothing.
  static KeyElementList KnobKeysForMidi(const KeyElementList& list, const MidiMessage& message,
                                        EncoderAssignmentMode layer);
  static KeyElementList EncoderKeysForMidi(const KeyElementList& list, const MidiMessage& message);
  KeyElementList EncoderKeysForLayer(const KeyElementList& list, const MidiMessage& message) const;
  static KeyElementList FaderKeysForMidi(const KeyElementList& list, const MidiMessage& message);
  // For an encoder's click key (notes 144 to 151): the encoder turned by that knob.
  static KeyElementList EncoderKeysForClick(const KeyElementList& list, const MidiMessage& message);

  // The actions, by the element's operating mode. Nothing acts yet: until the actions exist a
  // control event ends here.
  virtual void RunKeyAction(const KeyElementPontrelPtr& element, bool pressed,
                            const MidiMessage& message);
  // step > 0 turns right, step < 0 left.
  virtual void RunEncoderAction(const KeyElementPontrelPtr& element, int step);
  // value is the pitch-bend value, -3 to 16383.
  virtual void RunFaderAction(const KeyElementPontrelPtr& element, int value);

  Orvane* CurrentDevice() const { return CurrentDevice_; }

  // Steps of an encoder message: 1..63 to the right, 64 + k is k to the left, 0 and 64 none.
  static int EncoderStep(int data2);

  // --- Preset activation and connection state (main thread).

  // The page the handlers below drive; without one they change only the engine, the presets,
  // the endpoints and the device. The page must outlive its use.
  void SetPageView(PageView* view) { view_ = view; }
  // Observes the surface's preset, mode and connection events and the endpoints' state events
  // on NotificationCenter::Default() until destruction.
  void AddPresetObservers();

  void CurrentDevice_ActivePresetChanged(const Notification& notification);
  // Makes the Pontrel preset with the surface preset's ID current: the one left is saved after
  // this returns, its endpoints start, the table and the device follow. A preset switched to
  // with OSC or MQTT off leaves the endpoints of the one before running as they are.
  void ActivatePreset(const PresetElement& preset);
  void CurrentDevice_CurrentPresetOptionsChanged(const Notification& notification);
  void ShowPontrelModeUI(bool on);
  // May come on the HID thread: the state is handled later on the main thread, in the order the
  // states were posted.
  void currentDevice_ConnectionStateChanged(const Notification& notification);
  void OSC_ConnectionStateChanged(const Notification& notification);
  void MQTT_ConnectionStateChanged(const Notification& notification);
  void RefreshConnectionIndicators();

  // The key list the table shows; none until a preset was activated.
  std::optional<KeyElementList> currentlyDisplayedKeys;
  // True until the surface is connected for the first time: the very first connecting shows no
  // overlay.
  bool firstTimeConnecting = true;

  // The content tag of the transport keys, shown after a preset change.
  static constexpr int kTransportTableContent = 44;

 private:
  void HandleKey(const MidiMessage& message);
  void HandleEncoder(const MidiMessage& message);
  void HandleFader(const MidiMessage& message);

  // The encoder layer the surface shows now.
  EncoderAssignmentMode currentEncoderAssignmentMode() const;

  Orvane* CurrentDevice_;

  void ConnectionStateChanged(int state);
  PageView& View();
  PageView* view_ = nullptr;
  // Work queued for the main thread runs only while the engine lives.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
