// Preset activation and the connection states, with the simulated surface on the real HID
// thread, the real OSC and MQTT endpoints (oscsend and a mosquitto broker of the test's own on
// loopback) and a page that records what it is told.

#include "ChildProcess.h"
#include "DeviceEvents.h"
#include "EngineEvents.h"
#include "FreshPresets.h"
#include "InMemoryCredentialStore.h"
#include "IsPontrelActive.h"
#include "MQTT.h"
#include "MainThread.h"
#include "MonitorList.h"
#include "MosquittoBroker.h"
#include "NotificationCenter.h"
#include "OLEDDisplay.h"
#include "OSC.h"
#include "PageView.h"
#include "PontrelEngine.h"
#include "PresetElement.h"
#include "PresetFiles.h"
#include "PresetPasswords.h"
#include "PresetXML.h"
#include "Presets.h"
#include "QStringPrinter.h"
#include "SimSurfaceFixture.h"
#include "StaticState.h"
#include "TemporaryHome.h"
#include "UdpPeer.h"
#include "UserInfoKeys.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <thread>

namespace {

// Each override appends one line of text to calls, in the order the engine makes them, so a test
// can compare a whole sequence at once. A bool is formatted as a number:
// SetToolbarButtonsEnabled(false) is recorded as "toolbar 0".
class RecordingPageView : public PageView {
 public:
  void CloseCurrentDialog() override { calls << QStringLiteral("close dialog"); }
  void SetToolbarButtonsEnabled(bool enabled) override {
    calls << QStringLiteral("toolbar %1").arg(enabled);
  }
  void ShowOverlay(bool show) override { calls << QStringLiteral("overlay %1").arg(show); }
  void RefreshPresetCombo() override { calls << QStringLiteral("preset menu"); }
  void SelectTableContent(int tag) override { calls << QStringLiteral("content %1").arg(tag); }
  void ShowTableKeys(const KeyElementList& keys) override {
    shownKeys = keys;
    calls << QStringLiteral("table keys");
  }
  void ShowPontrelModeViews(bool on) override {
    calls << QStringLiteral("pontrel views %1").arg(on);
  }
  void SetStatusPanelNeedsDisplay() override { calls << QStringLiteral("redraw status"); }

  // Returns the calls made since the last Take and leaves the list empty, so each expectation
  // covers one step of a test. Calling it without using the result discards the noise of a set-up
  // step.
  QStringList Take() { return std::exchange(calls, {}); }

  QStringList calls;
  KeyElementList shownKeys;
};

// Carries just an ID, which is enough for the engine to find the application's own preset of that
// number.
PresetElementPtr SurfacePreset(int id) {
  auto p = std::make_shared<PresetElement>();
  p->SetID(id);
  return p;
}

class PresetActivationTest : public SimSurfaceFixture {
 protected:
  // The order matters: static state, settings and the credential store are replaced before the
  // surface and the presets exist, and the engine starts observing last, once the events left from
  // the set-up have been handled.
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    StaticState::Reset();
    QSettings().clear();
    CredentialStore::SetCurrent(&store);
    SimSurfaceFixture::SetUp();
    MakeFreshPresets();
    // The surface's first preset report is the set-up's, not the test's.
    DrainEvents();
    engine = std::make_unique<PontrelEngine>(device.get());
    engine->SetPageView(&view);
    engine->AddPresetObservers();
  }
  void TearDown() override {
    // The engine goes first because it works with raw pointers to the device and the page, and the
    // device belongs to the base fixture that is torn down below.
    engine.reset();
    // The endpoint outlives the test; its connection must not outlive the registry of
    // connections, which ends before the endpoint at exit.
    MQTT::Instance().brokerConnection.reset();
    StaticState::Reset();
    SimSurfaceFixture::TearDown();
    // The store is a member of this fixture, so the global pointer to it has to be cleared before
    // the test object is destroyed.
    CredentialStore::SetCurrent(nullptr);
    QSettings().clear();
  }

  // The ID serves directly as the index into the list, counted from 0; at() throws when it is out
  // of range.
  PresetElementPontrel& Preset(int id) {
    return *Presets::lsPresets().at(static_cast<std::size_t>(id));
  }
  static int CurrentID() { return Presets::CurrentPreset() ? Presets::CurrentPreset()->ID : -1; }
  // The surface reports id as its active preset; false when the application does not follow.
  bool SurfaceSelects(int id) {
    // Changes just the default preset in the simulated firmware's present status, then sends that
    // status as the surface would. Once the ID has followed, the queue is drained too, so work the
    // activation put off, such as saving the preset left, is done before this returns.
    auto status = firmware->GetStatus();
    status.defaultPreset = id;
    firmware->SetStatus(status);
    firmware->SendStatus(*sim);
    if (!WaitFor([id] { return CurrentID() == id; })) return false;
    DrainEvents();
    return true;
  }

  void PostState(int state) {
    NotificationCenter::Default().Post(DeviceEvents::EventKeyConnectionStateChanged,
                                       {{UserInfoKeys::State, state}});
  }

  // Matches the start of a frame, so bytes after the payload are ignored. The frames are taken
  // from the record whether or not one matches, so a second call sees just what was sent since; to
  // check two commands from one step, take the frames once and search them for both.
  bool SentCommand(const QByteArray& payload) {
    for (const auto& f : TakeFrames()) {
      if (f.startsWith(Bytes({0x08, 0x2A}) + payload)) return true;
    }
    return false;
  }

  // Works on a snapshot, as messages may be recorded while a test polls this.
  static bool Monitored(const QString& address) {
    for (const auto& e : lsMonitorElements().Snapshot()) {
      if (e.Address() == address) return true;
    }
    return false;
  }

  TemporaryHome home;
  InMemoryCredentialStore store;
  RecordingPageView view;
  std::unique_ptr<PontrelEngine> engine;
};

TEST_F(PresetActivationTest, SwitchSavesThePresetLeftAndStartsTheNewOnesEndpoints) {
  MosquittoBroker broker;
  ASSERT_TRUE(broker.Start());
  const std::uint16_t port3 = UdpPeer::FreePort();
  const std::uint16_t port7 = UdpPeer::FreePort();
  // The ports must differ, or the check that the listener moved to preset 7's port would prove
  // nothing.
  ASSERT_NE(port3, port7);
  Preset(3).OSCReceivePort = port3;
  Preset(3).OSCEnabled = true;
  auto& p7 = Preset(7);
  p7.OSCEnabled = true;
  p7.OSCReceivePort = port7;
  p7.MQTTEnabled = true;
  p7.MQTTIP = QStringLiteral("127.0.0.1");
  p7.MQTTPort = broker.Port();
  p7.StaticTextActive = true;
  auto text = std::make_shared<OLEDDisplay>();
  text->SetNo(1);
  text->Set_TrackNo(5);
  text->Set_TextLineTop(QStringLiteral("Hi"));
  p7.StaticDisplayText = {text};
  // File names count from 1 and IDs from 0, so the preset with ID 3 is saved as Preset4.
  const QString file3 = PresetFiles::PresetsFolderPath + QStringLiteral("Preset4.qPonPres");

  // The first activation comes from the surface, and there is nothing before it to save. To
  // this application the surface's default preset is its active one.
  ASSERT_TRUE(SurfaceSelects(3));
  EXPECT_FALSE(QFile::exists(file3));
  // Edits preset 3 while it is current, so the file written at the switch has a change to carry.
  PresetXML::FindKeyInPreset(Preset(3).KeysAll, 71, 0, 0, 0)
      .front()
      ->SetOSCPath(QStringLiteral("/stop"));
  // Gives the monitor list an entry, so that the count of 0 after the switch shows the activation
  // emptied it.
  lsMonitorElements().Record(QStringLiteral("/old"), std::nullopt);
  view.Take();
  TakeFrames();

  engine->ActivatePreset(*SurfacePreset(7));
  EXPECT_FALSE(QFile::exists(file3)) << "the save waits until the activation has returned";
  EXPECT_EQ(CurrentID(), 7);
  EXPECT_EQ(lsMonitorElements().Count(), 0u);
  EXPECT_EQ(view.Take(), (QStringList{"close dialog", "preset menu", "content 44", "table keys",
                                      "pontrel views 1"}));
  EXPECT_EQ(view.shownKeys, p7.KeysTransport);
  EXPECT_EQ(engine->currentlyDisplayedKeys, p7.KeysTransport);
  EXPECT_TRUE(device->DisplayIsStatic());
  EXPECT_EQ(device->StaticTextSaved(), p7.StaticDisplayText);
  EXPECT_EQ(device->Extensions().at(0)->StaticDisplays().at(1)->TextLineTop(), "Hi");
  EXPECT_TRUE(SentCommand(Bytes({0x0A, 0xB2, 0x02})));

  // Runs the save that the activation queued; before this the file does not exist.
  DrainEvents();
  QFile saved(file3);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), (PresetXML::kDeclaration + PresetXML::Write(Preset(3))).toUtf8());

  // The listener may not exist yet while the endpoint starts, so the pointer is tested before its
  // port is read.
  ASSERT_TRUE(WaitFor([&] {
    return OSC::Instance().OSCListener && OSC::Instance().OSCListener->BoundPort() == port7;
  }));
  EXPECT_EQ(
      ChildProcess::Run(QStringLiteral("oscsend"),
                        {QStringLiteral("127.0.0.1"), QString::number(port7),
                         QStringLiteral("/probe"), QStringLiteral("f"), QStringLiteral("0.5")}),
      0);
  EXPECT_TRUE(WaitFor([] { return Monitored(QStringLiteral("/probe")); }));
  EXPECT_TRUE(WaitFor([] { return MQTT::IsConnected; }));
  EXPECT_TRUE(OSC::IsRunning);

  // A preset with both endpoints off leaves those of the preset before running.
  auto& p9 = Preset(9);
  // Preset 9 names a port other than the one in use, so a listener that followed the port although
  // OSC is off would show up as port3 below.
  p9.OSCReceivePort = port3;
  engine->ActivatePreset(*SurfacePreset(9));
  DrainEvents();
  EXPECT_EQ(CurrentID(), 9);
  EXPECT_EQ(OSC::Instance().OSCListener->BoundPort(), port7);
  EXPECT_TRUE(MQTT::IsConnected);
}

// Start-up reads the stored passwords while the surface's reports are handled (a locked keyring
// holds the read open): a preset the surface switches to meanwhile logs in with its stored
// password once the read has ended, at a broker that takes no other.
TEST_F(PresetActivationTest, ASwitchDuringThePasswordReadLogsInWithTheStoredPassword) {
  const QString password = QStringLiteral("seven's secret");
  MosquittoBroker broker(QStringLiteral("ann"), password);
  ASSERT_TRUE(broker.Start());
  auto& p7 = Preset(7);
  p7.MQTTEnabled = true;
  p7.MQTTIP = QStringLiteral("127.0.0.1");
  p7.MQTTPort = broker.Port();
  p7.MQTTUser = QStringLiteral("ann");
  store.secrets.insert(PresetPasswords::Key(7), password);
  // The hook switches presets in the middle of the read, when preset 7 has not been given its
  // password yet. A login attempted at that moment with the empty password would be refused by
  // this broker, so the connection expected below depends on the login using the password once it
  // is loaded.
  store.duringNextRead = [&] { EXPECT_TRUE(SurfaceSelects(7)); };

  PresetPasswords::LoadAll();
  EXPECT_EQ(p7.MQTTPassword, password);
  EXPECT_TRUE(WaitFor([] { return MQTT::IsConnected; })) << broker.Log().toStdString();
}

TEST_F(PresetActivationTest, SameReceivePortKeepsTheReceiverAndMovesTheSender) {
  const std::uint16_t port = UdpPeer::FreePort();
  for (int id : {5, 6}) {
    Preset(id).OSCEnabled = true;
    Preset(id).OSCReceivePort = port;
    // The send ports differ, 9005 and 9006, while the receive port is shared, so the test can tell
    // the sender's move from a restart of the receiver.
    Preset(id).OSCSendPort = 9000 + id;
  }
  engine->ActivatePreset(*SurfacePreset(5));
  ASSERT_TRUE(WaitFor([&] {
    return OSC::Instance().OSCListener && OSC::Instance().OSCListener->BoundPort() == port;
  }));
  // Kept to compare identity after the switch: the same port alone would not show whether the
  // receiver had been replaced.
  const OSCReceiver* receiver = OSC::Instance().OSCListener.get();
  engine->ActivatePreset(*SurfacePreset(6));
  DrainEvents();
  EXPECT_EQ(OSC::Instance().OSCListener.get(), receiver);
  EXPECT_EQ(OSC::SendPort, 9006);
}

TEST_F(PresetActivationTest, APresetNoPontrelPresetHasLeavesNoneCurrent) {
  engine->ActivatePreset(*SurfacePreset(2));
  view.Take();
  // No preset has the ID 25, so the current one is cleared and the page gets no new content or key
  // table, just the closed dialog and the refreshed menu.
  engine->ActivatePreset(*SurfacePreset(25));
  EXPECT_EQ(CurrentID(), -1);
  EXPECT_EQ(view.Take(), (QStringList{"close dialog", "preset menu"}));

  // A value that is not a preset pointer disables the toolbar and starts no activation. Posted on
  // the main thread, it is handled before Post returns, so no drain is needed here.
  NotificationCenter::Default().Post(DeviceEvents::EventKeyActivePresetChanged,
                                     {{UserInfoKeys::Preset, QStringLiteral("not a preset")}});
  EXPECT_EQ(view.Take(), (QStringList{"close dialog", "toolbar 0"}));
  NotificationCenter::Default().Post(
      DeviceEvents::EventKeyActivePresetChanged,
      {{UserInfoKeys::Preset, QVariant::fromValue(SurfacePreset(4))}});
  EXPECT_EQ(CurrentID(), 4);
  // The first two calls come from the event's handler and the second "close dialog" from the
  // activation it starts. The rest of the activation's calls are left out of this comparison.
  EXPECT_EQ(view.Take().mid(0, 3), (QStringList{"close dialog", "toolbar 1", "close dialog"}));
}

TEST_F(PresetActivationTest, ModeThreeShowsTheKeyTableAndResetsTheSurface) {
  const auto post = [](const QVariant& mode) {
    NotificationCenter::Default().Post(DeviceEvents::EventKeyCurrentPresetOptionsChanged,
                                       {{UserInfoKeys::mode, mode}});
  };
  TakeFrames();
  post(QVariant::fromValue<std::uint8_t>(3));
  EXPECT_EQ(view.Take(), QStringList{"pontrel views 1"});
  EXPECT_TRUE(SentCommand(Bytes({0x0A, 0xB2, 0x02})));
  // The type counts as well as the value: 3 held as an int is treated like any other mode, as is
  // an empty variant, and neither resets the surface.
  for (const QVariant& other : {QVariant::fromValue<std::uint8_t>(1), QVariant(3), QVariant()}) {
    post(other);
    EXPECT_EQ(view.Take(), QStringList{"pontrel views 0"});
    EXPECT_FALSE(SentCommand(Bytes({0x0A, 0xB2, 0x02})));
  }
}

// States posted from another thread, as a removal posts them, are handled on the main thread in
// the order posted.
TEST_F(PresetActivationTest, ConnectionStatesDriveThePageAndPontrelMode) {
  engine->ActivatePreset(*SurfacePreset(1));
  view.Take();
  TakeFrames();
  std::thread usb([this] {
    for (int state : {2, 0, 4, 2})
      PostState(state);
  });
  usb.join();
  // Joining the thread proves the posts were made, not handled. The main thread has run no events
  // since, so a call recorded here would have come from the posting thread.
  EXPECT_TRUE(view.calls.isEmpty());
  // Each of the four states ends in one redraw, so the fourth redraw means the whole sequence has
  // been handled.
  ASSERT_TRUE(WaitFor([&] { return view.calls.count(QStringLiteral("redraw status")) == 4; }));
  // State 2 acts differently by what came before it: the first time it just redraws, but after
  // state 4 it shows the overlay again.
  EXPECT_EQ(view.Take(),
            (QStringList{"redraw status",                                            // 2
                         "overlay 0", "redraw status",                               // 0
                         "close dialog", "toolbar 0", "overlay 1", "redraw status",  // 4
                         "overlay 1", "redraw status"}));                            // 2
  EXPECT_TRUE(SentCommand(Bytes({0x0A, 0xA2})));
  EXPECT_TRUE(IsPontrelActive());
  EXPECT_EQ(device->CurrentPreset(), nullptr);
  // The removal clears the device's own preset but leaves the application's current one, here 1,
  // in place.
  EXPECT_EQ(CurrentID(), 1);

  // Values outside the known states and values of another type are dropped without a redraw. The
  // string "0" is among them because it would convert to a valid state if the type were not
  // checked.
  for (const QVariant& ignored :
       {QVariant(8), QVariant(-1), QVariant(QStringLiteral("0")), QVariant()}) {
    NotificationCenter::Default().Post(DeviceEvents::EventKeyConnectionStateChanged,
                                       {{UserInfoKeys::State, ignored}});
  }
  for (int state : {1, 5, 6})
    PostState(state);
  DrainEvents();
  // Three redraws for states 1, 5 and 6; a fourth would mean that one of the ignored values had
  // got through.
  EXPECT_EQ(view.Take(), (QStringList{"redraw status", "redraw status", "redraw status"}));
}

TEST_F(PresetActivationTest,
       ConnectingLeavesPontrelModeOffWhenTheUserSwitchesItOffWithoutAWorkstation) {
  QSettings().setValue(QStringLiteral("WhenNoDAWIsActiveDo"), 1);
  PostState(0);
  DrainEvents();
  EXPECT_FALSE(IsPontrelActive());
  // The setting keeps a connection from switching the mode on, but does not switch it off: with
  // the mode already on, the same state 0 leaves it on.
  SetIsPontrelActive(true);
  PostState(0);
  DrainEvents();
  EXPECT_TRUE(IsPontrelActive());
}

TEST_F(PresetActivationTest, EndpointStateChangesRedrawTheStatusPanel) {
  // Inverts whatever the flags hold now, so each call is a real change regardless of their
  // starting values.
  OSC::SetRunning(!OSC::IsRunning);
  MQTT::SetConnected(!MQTT::IsConnected);
  DrainEvents();
  EXPECT_EQ(view.Take(), (QStringList{"redraw status", "redraw status"}));
}

// The device posts its preset and mode events, and the endpoints their state events, on the main
// thread; posted on another thread, they wait for it and keep their order.
TEST_F(PresetActivationTest, PresetModeAndEndpointEventsPostedElsewhereAreHandledOnTheMainThread) {
  class MainThreadOnlyView : public RecordingPageView {
   public:
    void CloseCurrentDialog() override { Note(QStringLiteral("close dialog")); }
    void SetToolbarButtonsEnabled(bool enabled) override {
      Note(QStringLiteral("toolbar %1").arg(enabled));
    }
    void ShowPontrelModeViews(bool on) override {
      Note(QStringLiteral("pontrel views %1").arg(on));
    }
    void SetStatusPanelNeedsDisplay() override { Note(QStringLiteral("redraw status")); }
    void Note(const QString& call) {
      // Marks a call made on the wrong thread in its text, so the comparison of the whole list at
      // the end checks thread and order together.
      calls << (IsMainThread() ? call : call + QStringLiteral(" off the main thread"));
    }
  } page;
  engine->SetPageView(&page);
  std::thread other([] {
    auto& center = NotificationCenter::Default();
    center.Post(DeviceEvents::EventKeyActivePresetChanged,
                {{UserInfoKeys::Preset, QVariant::fromValue(SurfacePreset(4))}});
    center.Post(DeviceEvents::EventKeyCurrentPresetOptionsChanged,
                {{UserInfoKeys::mode, QVariant::fromValue<std::uint8_t>(1)}});
    center.Post(EngineEvents::EventKeyOSCConnectionStateChanged);
    center.Post(EngineEvents::EventKeyMQTTConnectionStateChanged);
  });
  other.join();
  EXPECT_TRUE(page.calls.isEmpty());
  // The two endpoint events are posted last and redraw once each, so the second redraw means all
  // four events have been handled.
  ASSERT_TRUE(WaitFor([&] { return page.calls.count(QStringLiteral("redraw status")) == 2; }));
  EXPECT_EQ(CurrentID(), 4);
  // Everything up to "pontrel views 1" comes from the preset event, "pontrel views 0" from mode 1,
  // and the two redraws from the endpoints, which is the order of posting.
  EXPECT_EQ(page.Take(), (QStringList{"close dialog", "toolbar 1", "close dialog", "preset menu",
                                      "content 44", "table keys", "pontrel views 1",
                                      "pontrel views 0", "redraw status", "redraw status"}));
}

}  // namespace
