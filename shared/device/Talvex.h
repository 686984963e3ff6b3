#pragma once
// The engine of the surface family: a Device with the send queue, the command set, the
// connection watchdog, the input-report decoder, the flash data banks and the preset slots.
// The models (Orvane, Pellix) derive from it, set the bank geometry, create units and preset
// slots, and call OpenUsb() last.
//
// Threads: the watchdog, report decoding, bank reads and preset handling run on the main
// thread; removal and the watchdog reset run on the HID thread; senders may run anywhere.

#include "BankReadResult.h"
#include "ComMessage.h"
#include "ConnectionState.h"
#include "ControlPositionIndex.h"
#include "DataBank.h"
#include "Device.h"
#include "HidReport.h"
#include "MidiMessageType.h"
#include "PresetElement.h"
#include "TalvexX.h"

#include <QByteArray>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QTimer;
struct Notification;
// The unit kinds and display models live with the surface models; the engine holds them by
// their base TalvexX and hands them out typed.
class TalvexT;
class TalvexF;
class TalvexDisplay;
class OLEDDisplay;
using OLEDDisplayList = std::vector<std::shared_ptr<OLEDDisplay>>;

class Talvex : public Device {
 public:
  // The intervals of the two timers. Tests inject their own: a tick-driven test makes them
  // too long to ever fire, an end-to-end test makes them short.
  struct Timing {
    std::chrono::milliseconds watchdog{1000};
    std::chrono::milliseconds bankRetry{800};
    // A chunk request younger than this is still awaited when the retry timer fires.
    std::chrono::milliseconds bankRequestFresh{700};
  };

  Talvex();
  // The link must be closed already (CloseUsb() in the most-derived destructor): a HID thread
  // still running here would call into members already destroyed. Debug builds stop on it.
  ~Talvex() override;

  // --- Connection (main thread unless noted).
  ConnectionState connectionState() const { return _connectionState.load(); }
  // Posts "mvk.EventKeyConnectionStateChanged" on the calling thread when the state changes.
  void SetConnectionState(ConnectionState state);
  void ActivateDevice() override;
  void DeactivateDevice() override;
  void StartConnectionStateTimer();
  bool IsConnectionStateTimerRunning() const;
  void connectionStateTimer_Tick();
  void UpdateConnectionState();
  void Reconnect();
  // HID thread: the surface was removed.
  void MarkDisconnected();
  void RemoveObservers();
  int disconnectCount() const { return disconnectCount_.load(); }
  int everyFewTimesCnt() const { return everyFewTimesCnt_; }

  // --- Send queue. Every sender may run on any thread.
  // Queues one MIDI event; for pitchBend `value` is 14 bits and `data2` is ignored. Nothing
  // happens while MidiAppOutputDisabled is set.
  void SendMidi(MidiMessageType type, int value, int data2, int channel, int cable);
  // A short frame [8 or 16, '*', payload...]; the payload has at least one byte.
  void SendCommand(const QByteArray& payload, bool longHeader = false);
  // A 33-byte frame [0x20, '*', payload..., zeros]; the payload has 1 to 31 bytes.
  void SendLongCommand(const QByteArray& payload);
  void SendRaw(const QByteArray& bytes);
  void EnqueueMessage(const ComMessagePtr& message);
  // Writes what is queued, newest first, while the surface is attached. Where the connection
  // writes on its own thread, it releases them to it instead, in the same order; a newer value
  // of a control (ReportControlKey) then takes the place of one still waiting behind the last
  // command, so a surface that takes reports slower than they come holds at most one value per
  // control for each stretch between commands.
  void ProcessSendBuffer();
  // Drops every queued message unwritten, those already released to the connection included.
  // The watchdog's reconnect calls it, also on each tick that finds nothing attached, so an
  // unplugged surface holds at most what one tick's interval queued.
  void ClearSendBuffer();
  // Waiting and released, not counting the one being written.
  std::size_t SendBufferSize() const;

  // --- Command set. Int arguments outside 0..255 are refused (nothing sent).
  void SetActivePreset(int id);
  void SendCmd20C4(int v);
  void SendCmd2211(std::uint8_t v);
  void SendCmd2213();
  void SendCmd2212(std::uint8_t v);
  void SendCmd0AA1();
  void SendCmd0AA2();
  void SendCmd0AA3();
  void SendReset();
  void SendCmd0AB3();
  void SendCmd0AB480();
  void SendCmd0AB4(std::uint8_t v);
  void SendCmd0AB5();
  void SendCmd0AB001();
  void SendCmd0AB002();
  void SendCmd0AB003(std::uint8_t v);
  void SendCmd0AB1();
  void RequestPresetOptions();
  virtual void ResetDevice();
  void SendHandshake();
  void SendCmd200A();
  void SendCmd3B03(std::uint8_t v);
  void SendCmd200B01();
  void SendCmd200B02();
  void SendCmd200B03(std::uint8_t v);
  void SendCmd200B04(std::uint8_t v);
  void SendCmd2009();
  virtual void EmptyHook2() {}
  virtual void EmptyHook3() {}
  void RequestExtensionStatus();
  void SendCmd0A72(std::uint8_t v);
  void RequestStatus();
  void PrepareBankWrite(std::uint8_t bank);

  // --- Input decoding.
  // HID thread: resets the watchdog count and hands the report to the main thread.
  void HandleReceivedData(const QByteArray& report);
  // Main thread: decodes one input report of any length and content. A report handed over
  // under another connection (one lost since) is dropped.
  void ProcessIncomingReport(const QByteArray& report, std::uint64_t connection);
  void ProcessIncomingReport(const QByteArray& report) {
    ProcessIncomingReport(report, ConnectionId());
  }
  void SetSerialChar(int position, QChar c);

  // Main-queue posters: they return at once; the post runs later on the main thread.
  static void PostConnectedSlavesChanged();
  static void PostPresetNameChanged();
  static void PostDefaultPresetChanged(const PresetElementPtr& preset);
  static void PostActivePresetChanged(const PresetElementPtr& preset);
  static void PostActiveLayerChanged(std::uint8_t layer);
  static void PostCurrentPresetOptionsChanged(std::uint8_t mode);

  // --- Flash data banks (main thread).
  void QueuePresetBankRead(std::uint8_t bank);
  void QueueRawBankRead(std::uint8_t bank);
  void QueueBankRead(std::uint8_t bank, bool isPreset);
  void ReadNextBankChunk();
  void dtBankReadErrorDetection_Tick();
  bool IsBankReadTimerRunning() const;
  void BankChunkReceived(const QByteArray& frame, std::uint8_t bank, bool isPreset);
  void WriteDataBank(std::uint8_t bank, const QByteArray& data);
  void WriteDataBankChunks(std::uint8_t bank, const QByteArray& data);
  void SendDataBankChunks(std::uint8_t bank, const QByteArray& data);
  const std::vector<std::shared_ptr<DataBank>>& DataBanksToRead() const { return DataBanksToRead_; }

  // --- Preset slots (main thread).
  void SelectCurrentPreset(int id);
  void ApplyPresetNames(const QByteArray& bank);
  void WritePresetNames();
  std::uint8_t PresetBankOf() const;
  int PresetOffsetOf() const;
  QByteArray PresetBlockOf(const QByteArray& bytes) const;
  const std::vector<PresetElementPtr>& lsPresets() const { return lsPresets_; }
  PresetElementPtr CurrentPreset() const;
  void SetCurrentPreset(const PresetElementPtr& preset);

  // --- State the decoder keeps.
  std::uint8_t CurrentLayerNo() const { return CurrentLayerNo_.load(); }
  bool IsInPontrelMode() const { return IsInPontrelMode_.load(); }
  bool MidiAppInputDisabled() const { return MidiAppInputDisabled_.load(); }
  void SetMidiAppInputDisabled(bool v) { MidiAppInputDisabled_.store(v); }
  bool MidiAppOutputDisabled() const { return MidiAppOutputDisabled_.load(); }
  void SetMidiAppOutputDisabled(bool v) { MidiAppOutputDisabled_.store(v); }
  bool HIDAppOutputDisabled() const { return HIDAppOutputDisabled_.load(); }
  void SetHIDAppOutputDisabled(bool v) { HIDAppOutputDisabled_.store(v); }
  bool MidiDeviceInputOutputDisabled() const { return MidiDeviceInputOutputDisabled_.load(); }
  void SetMidiDeviceInputOutputDisabled(bool v) { MidiDeviceInputOutputDisabled_.store(v); }
  bool TestModeEnabled() const { return TestModeEnabled_.load(); }
  void SetTestModeEnabled(bool v) { TestModeEnabled_.store(v); }
  bool DisplayIsStatic() const { return DisplayIsStatic_.load(); }
  void SetDisplayIsStatic(bool v) { DisplayIsStatic_.store(v); }

  // --- Geometry and units, set by the model before OpenUsb().
  int DataBankSize() const { return DataBankSize_; }
  std::uint8_t PresetCount() const { return PresetCount_; }
  std::uint8_t PresetNameLength() const { return PresetNameLength_; }
  std::uint8_t PresetNameLengthStart() const { return PresetNameLengthStart_; }
  std::uint8_t FlashBankLowSettingsStart() const { return FlashBankLowSettingsStart_; }
  std::uint8_t FlashBankPresetNamesStart() const { return FlashBankPresetNamesStart_; }
  std::uint8_t FlashBankSettingsStart() const { return FlashBankSettingsStart_; }
  std::uint8_t FlashBankParts() const { return FlashBankParts_; }
  const std::shared_ptr<TalvexT>& Transport() const { return Transport_; }
  const std::vector<std::shared_ptr<TalvexF>>& Extensions() const { return Extensions_; }
  const std::vector<std::shared_ptr<TalvexDisplay>>& Displays() const { return Displays_; }
  std::shared_ptr<TalvexF> ActiveExtension() const;
  void SetActiveExtension(std::shared_ptr<TalvexF> unit);

  // The static-text displays of all fader units, rebuilt by every device reset.
  OLEDDisplayList StaticDisplaysList() const;
  void SetStaticDisplaysList(OLEDDisplayList list);
  void AppendStaticDisplay(std::shared_ptr<OLEDDisplay> display);
  // The static texts the application saved, restored into the units by a device reset.
  OLEDDisplayList StaticTextSaved() const;
  void SetStaticTextSaved(OLEDDisplayList list);

  // --- Test hooks.
  // Applies to the timers from their next start; main thread.
  void SetTimingForTesting(const Timing& timing);

 protected:
  struct BankGeometry {
    int dataBankSize;
    std::uint8_t presetCount;
    std::uint8_t presetNameLength;
    std::uint8_t presetNameLengthStart;
    std::uint8_t flashBankLowSettingsStart;
    std::uint8_t flashBankPresetNamesStart;
    std::uint8_t flashBankSettingsStart;
    std::uint8_t flashBankParts;
  };
  void SetGeometry(const BankGeometry& g);
  // Templates, so that the unit kinds are complete where a model adds its units.
  template <class Unit>
  void SetTransport(std::shared_ptr<Unit> unit) {
    TransportBase_ = unit.get();
    Transport_ = std::move(unit);
  }
  template <class Unit>
  void AddExtension(std::shared_ptr<Unit> unit) {
    ExtensionBases_.push_back(unit.get());
    Extensions_.push_back(std::move(unit));
  }
  template <class Unit>
  void AddDisplay(std::shared_ptr<Unit> unit) {
    DisplayBases_.push_back(unit.get());
    Displays_.push_back(std::move(unit));
  }
  // Creates PresetCount slots with IDs 0.. and 60 zero name bytes.
  void CreatePresetSlots();

 private:
  void DeviceAttached(const Notification& n);
  void DeviceRemoved(const Notification& n);
  void DeviceDataReceived(const Notification& n);
  void DecodeStatus(const QByteArray& r, std::uint64_t connection);
  PresetElementPtr FindPreset(int id) const;
  void DecodePresetReply(const QByteArray& r);
  void DecodeHandshakeReply();
  void DecodeUpdateModeReply(const QByteArray& r);
  void DecodeSerialChar(const QByteArray& r);
  void SendKeepAlive();
  void ScheduleBankReadTimer();
  void SendChunkRequest(const DataBank& bank, int cellIndex);
  // What SendMidi was given beyond the report's bytes, so the event announced for it carries
  // its MIDI event however late the message is made.
  struct MidiFields {
    MidiMessageType type;
    std::uint8_t channel;
    std::uint8_t cable;
  };
  // The send buffer, kept in the order of writing from its end: the next message to write is
  // the last (highest count, then the latest time stamp, then the earliest queued). A message
  // queued now is usually the next, so queueing appends and releasing takes the last: a backlog
  // drains in linear time, without a node per message.
  struct QueuedMessage {
    int count = 1;
    SteadyPoint time;
    std::uint64_t sequence = 0;
    std::uint64_t control = 0;  // ReportControlKey
    HidReport report;
    std::optional<MidiFields> midi;
    // Only for "mvk.EventKeyMessageSent": made when it is announced, or given by the caller.
    ComMessagePtr message;
  };
  // a is written after b.
  static bool WrittenAfter(const QueuedMessage& a, const QueuedMessage& b) {
    if (a.count != b.count) return a.count < b.count;
    if (a.time != b.time) return a.time < b.time;
    return a.sequence > b.sequence;
  }
  // Puts size bytes into the report after its first `at`, which the caller fills. Refuses a
  // report too long for the surface with one line; false then.
  static bool Fill(HidReport& report, const char* data, std::size_t size, std::size_t at = 0);
  void Queue(QueuedMessage&& queued);
  // With bufferQueue held: false when nothing waits or the surface is detached; empties the
  // buffer unwritten while HIDAppOutputDisabled is set.
  bool Releasable();
  // With bufferQueue held: moves what waits, in the order of the rule, behind what is already
  // released for writing; appends what it released to announce when that is given. False when
  // nothing was released.
  bool ReleaseWaiting(std::vector<ComMessagePtr>* announce);
  void AppendForWriting(QueuedMessage&& queued);
  // With bufferQueue held: empties the released part; positions given out before stay invalid.
  void ClearWriteOrder();
  // With bufferQueue held: removes the first released message into out.
  bool PopForWriting(QueuedMessage& out);
  // Chooses and removes the next message to write in one locked step, so two threads draining
  // at once never write one message twice.
  bool TakeNextMessage(QueuedMessage& out);
  static ComMessagePtr AnnouncedMessage(QueuedMessage& queued);
  // HidReportSource, for a connection that writes on its own thread.
  bool TakeReport(HidReport& report, bool& more) override;
  void DiscardReports() override;

  // One drain at a time where the sender writes: a message taken is written before the next is
  // taken, so senders on several threads never swap the order of two reports.
  std::mutex drainOrder_;
  mutable std::mutex bufferQueue;  // guards the members down to nextSequence_
  // Waiting to be released: while the surface is detached, or for the instant between queueing
  // and the drain.
  std::vector<QueuedMessage> HIDSendBuffer;
  // Released, in the order of writing from writeHead_. Only here does a newer value of a control
  // take the place of an older one, and only behind the last command (releasedValueAt_ knows
  // only those): a value never overtakes a command queued before it.
  std::vector<QueuedMessage> writeOrder_;
  std::size_t writeHead_ = 0;
  // Where each control's value was last released behind the last command, as a position counted
  // from the first message ever released (writeOrder_[0] is at writeBase_), so positions stay
  // true when the front is dropped; one that is written or dropped since is stale. Emptied when
  // a command is released and when the released part runs empty.
  ControlPositionIndex releasedValueAt_;
  std::uint64_t writeBase_ = 0;
  std::uint64_t nextSequence_ = 0;

  std::vector<PresetElementPtr> lsPresets_;
  // Guards CurrentPreset, cleared on the HID thread. A status frame sets its state under it
  // only while its connection is current, so a removal never lands between check and set.
  mutable std::mutex presetMutex_;
  PresetElementPtr CurrentPreset_;
  std::atomic<std::uint8_t> CurrentLayerNo_{1};

  std::unique_ptr<QTimer> connectionStateTimer;
  std::unique_ptr<QTimer> dtBankReadErrorDetection;
  Timing timing_;

  int DataBankSize_ = 0;
  std::uint8_t PresetCount_ = 0;
  std::uint8_t PresetNameLength_ = 0;
  std::uint8_t PresetNameLengthStart_ = 0;
  std::uint8_t FlashBankLowSettingsStart_ = 0;
  std::uint8_t FlashBankPresetNamesStart_ = 0;
  std::uint8_t FlashBankSettingsStart_ = 0;
  std::uint8_t FlashBankParts_ = 0;

  std::atomic<bool> MidiAppInputDisabled_{true};
  std::atomic<bool> MidiAppOutputDisabled_{true};
  std::atomic<bool> HIDAppOutputDisabled_{false};
  std::atomic<bool> MidiDeviceInputOutputDisabled_{false};
  std::atomic<bool> TestModeEnabled_{false};
  std::vector<std::shared_ptr<DataBank>> DataBanksToRead_;
  std::atomic<int> disconnectCount_{6};
  int everyFewTimesCnt_ = 0;
  std::shared_ptr<TalvexT> Transport_;
  std::vector<std::shared_ptr<TalvexF>> Extensions_;
  std::vector<std::shared_ptr<TalvexDisplay>> Displays_;
  // The same units as the engine uses them.
  TalvexX* TransportBase_ = nullptr;
  std::vector<TalvexX*> ExtensionBases_;
  std::vector<TalvexX*> DisplayBases_;
  mutable std::mutex displayListsMutex_;  // guards the three members below
  std::shared_ptr<TalvexF> _ActiveExtension;
  OLEDDisplayList StaticDisplaysList_;
  OLEDDisplayList StaticTextSaved_;
  std::atomic<bool> IsInPontrelMode_{false};
  std::atomic<bool> DisplayIsStatic_{false};
  std::atomic<ConnectionState> _connectionState{ConnectionState::potentiallyConnected};
  std::array<QChar, 12> RawSerial;

  // Reports handed to the main thread check this, so none reaches a destroyed object.
  std::shared_ptr<Talvex*> self_;
  // The two notifications of every decoded report.
  const NotificationCenter::Channel messageReceived_;
  const NotificationCenter::Channel midiMessageReceived_;
  const NotificationCenter::Channel messageSent_;
};
