#pragma once
// The Pontrel-mode engine the main page holds: it observes the device's control events, finds
// the element of the current preset each one addresses, decodes it and acts on it (OSC, MQTT,
// media keys, programs, layer switches), and it shows the values received over OSC and MQTT on
// the surface. Free of widgets; it runs on the main thread, one event at a time.

#include "ControlKeyIndex.h"
#include "DeviceEventKinds.h"
#include "EncoderAssignmentMode.h"
#include "FeedbackKeyIndex.h"
#include "KeyElementPontrel.h"
#include "LatestValueQueue.h"
#include "MQTTMessage.h"
#include "MainThreadWake.h"
#include "MidiMessage.h"
#include "OSCMessage.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

class LedRingElement;
class MediaKeyPoster;
class MQTT;
class OSC;
class Orvane;
class PageView;
class PresetElement;
class PresetElementPontrel;
struct Notification;

class PontrelEngine {
 public:
  // The device must outlive the engine.
  explicit PontrelEngine(Orvane* CurrentDevice);
  virtual ~PontrelEngine();
  PontrelEngine(const PontrelEngine&) = delete;
  PontrelEngine& operator=(const PontrelEngine&) = delete;

  // The application's observers of the engine: the main page calls all three, tests the ones
  // they need. Each observes on NotificationCenter::Default() until destruction; every handler
  // but the connection state's runs on the main thread (at once for an event posted there).

  // Observes the device's control events.
  void AddDeviceObservers();
  // The kinds of "mvk.EventKeyMidiMessageReceived" the dispatcher acts on: key, encoder and
  // fader messages of the eight units' cables.
  static constexpr std::uint64_t kControlEventKinds = DeviceEventKinds::Midi(
      {MidiMessageType::noteOn, MidiMessageType::controller, MidiMessageType::pitchBend},
      {0, 1, 2, 3, 4, 5, 6, 7});

  // The control-event dispatcher. Acts only while Pontrel mode is on in the application and on
  // the surface, a preset is current and the cable names a unit.
  void currentDevice_MidiMessageReceived(const Notification& notification);

  // The Knob element a note-on addresses on the given layer, then on layer None.
  KeyElementPontrelPtr FindKeyForMidiMessage(const MidiMessage& message,
                                             EncoderAssignmentMode layer) const;
  // The encoder an encoder's click key (notes 144 to 151) turns, on any layer.
  KeyElementPontrelPtr ClickedEncoder(const MidiMessage& message) const;

  // The matchers give every match in list order, walking the list; the dispatcher finds the
  // same first match through an index. A message number outside 0..255 matches nothing.
  static KeyElementList KnobKeysForMidi(const KeyElementList& list, const MidiMessage& message,
                                        EncoderAssignmentMode layer);
  static KeyElementList EncoderKeysForMidi(const KeyElementList& list, const MidiMessage& message);
  KeyElementList EncoderKeysForLayer(const KeyElementList& list, const MidiMessage& message) const;
  static KeyElementList FaderKeysForMidi(const KeyElementList& list, const MidiMessage& message);
  // For an encoder's click key (notes 144 to 151): the encoder turned by that knob.
  static KeyElementList EncoderKeysForClick(const KeyElementList& list, const MidiMessage& message);

  // --- Control actions, by the element's operating mode. OSC sends and the encoder and fader
  // values happen at once; media keys, program starts, layer switches and MQTT key publications
  // are queued for the main thread and run after the event, in order.
  virtual void RunKeyAction(const KeyElementPontrelPtr& element, bool pressed,
                            const MidiMessage& message);
  // step > 0 turns right, step < 0 left.
  virtual void RunEncoderAction(const KeyElementPontrelPtr& element, int step);
  // value is the pitch-bend value, -3 to 16383.
  virtual void RunFaderAction(const KeyElementPontrelPtr& element, int value);
  // A key in MQTT mode publishes its off text while it is on (CurrentValue 1), else its on text;
  // its state follows the value that comes back from the broker.
  void PublishButtonValue(const KeyElementPontrelPtr& element);
  // A Mode key's press switches to its layer, or back to None when that layer is shown.
  void SwitchLayerFromMidi(const MidiMessage& message);
  // Opens the element's program, document, folder or address; an alert when that fails.
  void StartProgramTask(const KeyElementPontrelPtr& element);
  // done hears whether the desktop took the request, from the event loop and only while the
  // engine lives. Web addresses only for http and https.
  void StartProgram(const QString& text, std::function<void(bool opened)> done);
  // The alert of something that would not open, over the application's main window.
  static void ShowStartFailedAlert();

  // x cut toward zero to a whole multiple of resolution. Exact multiples stay themselves,
  // although binary fractions cannot hold most resolutions; a resolution that is no positive
  // number leaves x as it is.
  static double TruncateToResolution(double x, double resolution);

  // --- Received-value feedback.

  // Observes the OSC and MQTT message events. OSC messages arrive on the receive thread and are
  // handled later on the main thread, in arrival order while it keeps up; while it is behind, a
  // message takes the place of a waiting one of its address and shape (FeedbackShape), and the
  // waiting messages are handled in the order of their latest arrival.
  void AddFeedbackObservers();
  // Any thread: hands the message to the main thread.
  void OSC_MessageReceived(const Notification& notification);
  void MQTT_MessageReceived(const Notification& notification);

  // What waits for the main thread: at most this many addresses and about this many bytes, the
  // oldest addresses going first. A workstation's whole mixer is a few thousand addresses.
  static constexpr std::size_t kMaxWaitingAddresses = 16384;
  static constexpr std::size_t kMaxWaitingBytes = std::size_t{4} << 20;
  // What one waiting message weighs beside what it holds: its entry and its shared block.
  static constexpr std::size_t kWaitingEntryBytes = 160;
  // How long one turn of the main thread applies waiting messages before letting the event
  // loop turn.
  static constexpr std::chrono::milliseconds kFeedbackTurn{2};
  using ReceivedOSCQueue = LatestValueQueue<OSCMessagePtr>;
  ReceivedOSCQueue& ReceivedOSC() { return receivedOSC_; }

  // The filters keep list order. The handlers find the same keys through an index.
  static KeyElementList KeysForOSCAddress(const KeyElementList& keys, const OSCMessage& message);
  static KeyElementList KeysForMQTTTopic(const KeyElementList& keys, const MQTTMessage& message);
  enum class SharedField { OSCPath, MQTTTopic };
  static KeyElementList KeysSharingPathOrTopic(const KeyElementList& keys,
                                               const KeyElementPontrel& key, SharedField field);

  // arguments holds at least one; the first is the value.
  void ApplyOSCMessage(const KeyElementPontrelPtr& key, const std::vector<OSCArgument>& arguments);
  void ApplyMQTTValue(const KeyElementPontrelPtr& key, const QByteArray& payload);
  // Sets (absolute) or moves the ring of an encoder key; the ring's value afterwards, or value
  // unchanged for a key without a ring.
  double SetElementValue(const KeyElementPontrel& key, bool absolute, double value);
  // The same for every key that shares the key's address or topic, then for the key itself.
  double MirrorValueToTwins(const KeyElementPontrelPtr& key, bool absolute, double value);

  // The layer the key table shows; knob feedback of a layer shows only while it is shown.
  EncoderAssignmentMode currentlyDisplayedLayer = EncoderAssignmentMode::None;

  // --- Seams; the defaults are the application's own. Each must outlive its use.
  void SetOSC(OSC* osc) { osc_ = osc; }
  void SetMQTT(MQTT* mqtt) { mqtt_ = mqtt; }
  void SetMediaKeyPoster(MediaKeyPoster* poster) { mediaKeyPoster_ = poster; }
  // The user's decimal separator, which a key's value text may use besides ".".
  void SetDecimalSeparator(const QString& separator) {
    decimalSeparator_ = separator;
    keyTextArguments_.clear();
  }

  Orvane* CurrentDevice() const { return CurrentDevice_; }

  // Steps of an encoder message: 1..63 to the right, 64 + k is k to the left, 0 and 64 none.
  static int EncoderStep(int data2);

  // --- Preset activation and connection state (main thread).

  // The page the handlers below drive; without one they change only the engine, the presets,
  // the endpoints and the device. The page must outlive its use.
  void SetPageView(PageView* view) { view_ = view; }
  // Observes the surface's preset, mode and connection events and the endpoints' state events.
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

  void SendOSCKeyValue(const KeyElementPontrel& element, bool pressed, const MidiMessage& message);
  // What a key's on or off text sends ("auto" aside), read once per text; null for nothing.
  const OSCArgument* KeyTextArgument(const QString& text);
  void PressMediaKey(MediaKey key);
  void Publish(const QString& topic, const QString& value);
  // Runs fn later on the main thread, after the event being handled, unless the engine is gone.
  void QueueWorkItem(std::function<void()> fn);
  // The ring an encoder key drives, if the device has it.
  std::shared_ptr<LedRingElement> RingOf(const KeyElementPontrel& key) const;
  void SetFaderFromFraction(const KeyElementPontrel& key, double fraction);
  bool KnobFeedbackShown(const KeyElementPontrel& key) const;
  // The main thread's turn at the OSC messages that wait, and one message's feedback.
  void TakeReceivedOSC();
  void HandleOSCMessage(const OSCMessage& message);
  // Pontrel mode is on in the application and, when there is a device, on the surface.
  bool FeedbackGatesOpen() const;
  OSC& Osc() const;
  MQTT& Mqtt() const;

  Orvane* CurrentDevice_;

  void ConnectionStateChanged(int state);
  PageView& View();
  PageView* view_ = nullptr;
  // Work queued for the main thread runs only while the engine lives.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  OSC* osc_ = nullptr;
  MQTT* mqtt_ = nullptr;
  MediaKeyPoster* mediaKeyPoster_ = nullptr;
  QString decimalSeparator_;
  // The argument of each on and off text read so far; dropped whole when it grows past bound.
  static constexpr qsizetype kMaxKeyTexts = 4096;
  QHash<QString, std::optional<OSCArgument>> keyTextArguments_;
  FeedbackKeyIndex feedbackKeys_;
  mutable ControlKeyIndex controlKeys_;
  // Queued work items and the observers' hops to the main thread belong to this object: they are
  // dropped when it goes.
  std::unique_ptr<QObject> workContext_ = std::make_unique<QObject>();
  ReceivedOSCQueue receivedOSC_{kMaxWaitingAddresses, kMaxWaitingBytes};
  // Wakes the main thread for its turn at receivedOSC_.
  MainThreadWake takeReceivedOSC_{[this] { TakeReceivedOSC(); }};
};
