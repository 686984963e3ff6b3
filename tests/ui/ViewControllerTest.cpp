// The smaller model's page over a simulated Pellix: its command sequences, the status answers,
// the hint blocker and its one dialog.

#include "CapturedStdout.h"
#include "EventKeys.h"
#include "LedRingElement.h"
#include "MainPageFixture.h"
#include "NotificationCenter.h"
#include "Screenshot.h"
#include "SimPellixFixture.h"
#include "StaticState.h"
#include "TalvexF.h"
#include "TalvexT.h"
#include "UserInfoKeys.h"
#include "ViewController.h"
#include "ViewExtensionsDraw.h"
#include "WaitingIndicator.h"
#include "WinDisplay.h"
#include "WinMonitor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

// Counts the paints of a widget.
class PaintCounter : public QObject {
 public:
  // Returning false lets the paint reach the widget; the filter only watches.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

// Puts the page into a plain main window over the simulated device. Set-up also consumes the
// commands the page sends while loading, so that each test's first Commands() call sees only what
// the test itself caused.
class ViewControllerTest : public SimPellixFixture {
 protected:
  void SetUp() override {
    SimPellixFixture::SetUp();
    StaticState::Reset();
    // Make() takes its device from here and returns null without a fitting one, so this comes
    // before it.
    Shared::CurrentDevice = device.get();
    main = std::make_unique<QWidget>();
    main->setWindowTitle(ViewController::kMainWindowTitle);
    main->resize(820, 560);
    // The layout installs itself on the widget it is given and is owned by it, which is why the
    // pointer is not kept.
    new QVBoxLayout(main.get());
    // Drops what the device wrote before the page existed, so that only the page's own commands
    // are compared below.
    TakeFrames();
    auto made = ViewController::Make(main.get());
    ASSERT_NE(made, nullptr);
    // addWidget() gives the page to the main window as its child. From here on the raw pointer
    // does not own it and is good only until main is reset.
    page = made.release();
    main->layout()->addWidget(page);
    // Replaces the maker of the connections window with one that returns a bare top-level window.
    // The dialog test recognises it by its object name.
    page->MakeConnectionsWindow = [](QWidget* parent) {
      auto* window = new QWidget(parent, Qt::Window);
      window->setObjectName(u"connections"_s);
      return window;
    };
    // The reset at load goes out through the send queue.
    const QList<QByteArray> reset = {ByteList({0x0A, 0xB3}), ByteList({0x2F, 0x00})};
    ASSERT_EQ(Commands(reset), reset);
  }
  void TearDown() override {
    // The window and its page go first, while the device they use still exists. Deferred deletions
    // then run, and only after that are the static state and the device taken down.
    main.reset();
    DrainEvents();
    StaticState::Reset();
    SimPellixFixture::TearDown();
  }

  template <typename T = QWidget>
  T* Outlet(const char* name) const {
    // Null if no child has both this name and this type; the callers use the result unchecked
    // unless they assert it.
    return page->findChild<T*>(QString::fromLatin1(name));
  }
  // The payloads of the command frames written since the last call, cut to the lengths of
  // expected, so that their zero padding does not count.
  // Waits (bounded) until as many have been written as expected holds.
  QList<QByteArray> Commands(const QList<QByteArray>& expected) {
    // The length check comes first, so that reading the second byte and cutting from the third
    // stay inside the frame.
    const auto isCommand = [](const QByteArray& frame) {
      return frame.size() >= 3 && static_cast<quint8>(frame[1]) == 0x2A;
    };
    // The result is ignored on purpose: if the time runs out, the list returned is too short and
    // the caller's comparison fails and shows what is missing.
    WaitFor([&] {
      const auto frames = sim->Frames();
      return std::count_if(frames.begin(), frames.end(), isCommand) >=
             static_cast<std::ptrdiff_t>(expected.size());
    });
    DrainEvents();
    QList<QByteArray> out;
    // Takes the frames of other kinds away as well, so they do not turn up in the next call.
    for (const QByteArray& frame : TakeFrames()) {
      if (!isCommand(frame)) continue;
      // For an expected {0x0A, 0xB3} two bytes are kept, from the third byte of the frame on. A
      // frame beyond those expected keeps up to 8 bytes, so that a surplus command shows up in the
      // comparison instead of being dropped.
      const qsizetype n = out.size() < expected.size() ? expected[out.size()].size() : 8;
      out << frame.mid(2, n);
    }
    return out;
  }
  // Takes the bare number that travels in the event. The tests below use 0 for connected, 2 for
  // connecting and 4 for a loss.
  void PostState(int state) {
    NotificationCenter::Default().Post(DeviceEvents::EventKeyConnectionStateChanged,
                                       {{UserInfoKeys::State, state}});
    DrainEvents();
  }
  // Shows the main window and makes it the active one, as a click into it does.
  void ActivateMain() {
    main->activateWindow();
    // The focus change comes from the window system, hence the wait. A failed ASSERT here leaves
    // only this helper; the test that called it goes on.
    ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == main->windowHandle(); }));
    DrainEvents();
  }

  RecordingAlerts alerts;
  // Owns the page through Qt's parent and child relation.
  std::unique_ptr<QWidget> main;
  // Not owned; it dangles once main has been reset.
  ViewController* page = nullptr;
};

TEST(ViewControllerMakeTest, OnlyAPellixMakesThePage) {
  Shared::CurrentDevice = nullptr;
  EXPECT_EQ(ViewController::Make(), nullptr);
  Orvane orvane(false);
  Shared::CurrentDevice = &orvane;
  EXPECT_EQ(ViewController::Make(), nullptr);
  // Cleared before orvane goes out of scope, or the shared pointer would be left pointing at a
  // destroyed object.
  Shared::CurrentDevice = nullptr;
}

TEST_F(ViewControllerTest, LoadsWithTheOverlayAndResetsTheTestMode) {
  EXPECT_FALSE(Outlet("OverlayCon")->isHidden());
  EXPECT_TRUE(Outlet("LblDeviceNotFound")->isHidden());
  EXPECT_TRUE(Outlet("ViewMenuMore")->isHidden());
  EXPECT_TRUE(Outlet("OverlayUpdate")->isHidden());
  EXPECT_NE(Outlet<WaitingIndicator>("PrBRingDisconnected"), nullptr);
  EXPECT_FALSE(Outlet<QCheckBox>("ChkTestMode")->isChecked());
  // The space before the text is part of what is expected, not a slip in the test.
  EXPECT_EQ(Outlet<QCheckBox>("ChkTestMode")->text(), u' ' + qtTrId("sTestMode"));
  EXPECT_TRUE(device->MidiAppOutputDisabled());
  EXPECT_EQ(ViewExtensionsDraw::StatusDevice, device.get());

  // Connecting shows the overlay's texts; a loss closes the dialog and forgets the preset.
  PostState(2);
  EXPECT_FALSE(Outlet("OverlayCon")->isHidden());
  EXPECT_FALSE(Outlet("LblDeviceNotFound")->isHidden());
  // The loss below needs something to undo: a chosen preset here and an open dialog next.
  device->SetCurrentPreset(device->lsPresets()[2]);
  page->BtnDisplayClick();
  ASSERT_TRUE(page->currentDialog);
  PostState(4);
  EXPECT_FALSE(page->currentDialog);
  EXPECT_EQ(device->CurrentPreset(), nullptr);
  EXPECT_FALSE(Outlet<QPushButton>("BtnMore")->isEnabled());
  PostState(0);
  EXPECT_TRUE(Outlet("OverlayCon")->isHidden());

  main->show();
  EXPECT_TRUE(SaveScreenshot(main.get(), u"ViewController"_s));
}

TEST_F(ViewControllerTest, TheTestModeAndEachConnectionSendTheirCommandsInOrder) {
  const auto& rings = device->Transport()->Encoders();
  // A value other than 0, so that the reset by the test mode can be seen.
  for (const auto& ring : rings)
    ring->Set_CurrentValue(0.5);
  auto* check = Outlet<QCheckBox>("ChkTestMode");
  check->click();
  const QList<QByteArray> on = {ByteList({0x0A, 0xB3}), ByteList({0x2F, 0x01})};
  EXPECT_EQ(Commands(on), on);
  EXPECT_TRUE(device->TestModeEnabled());
  EXPECT_FALSE(device->MidiAppOutputDisabled());
  EXPECT_TRUE(Outlet("BtnPellixBackOverlay")->isHidden());
  for (const auto& ring : rings) {
    // Group rings are left out; nothing is claimed about their value.
    if (!ring->isGroup()) {
      EXPECT_EQ(ring->CurrentValue(), 0.0);
    }
  }

  // Some of the flags are on, so that the empty array expected below can only come from switching
  // the test mode off.
  Fader(0)->SetKnobsLeftsIsOn({true, true, false, false, false, false, false, true});
  check->click();
  const QList<QByteArray> off = {ByteList({0x0A, 0xB3}), ByteList({0x2F, 0x00})};
  EXPECT_EQ(Commands(off), off);
  EXPECT_FALSE(device->TestModeEnabled());
  EXPECT_TRUE(device->MidiAppOutputDisabled());
  EXPECT_FALSE(Outlet("BtnPellixBackOverlay")->isHidden());
  EXPECT_EQ(Fader(0)->KnobsLeftsIsOn(), (std::array<bool, 8>{}));

  // The test mode is switched on again so that the connection event has something to switch off.
  check->click();
  TakeFrames();
  PostState(0);
  // The order matters: first the two commands that leave the test mode, then the three status
  // requests 0xA1, 0xA2 and 0xA3.
  const QList<QByteArray> connected = {ByteList({0x0A, 0xB3}), ByteList({0x2F, 0x00}),
                                       ByteList({0x0A, 0xA1}), ByteList({0x0A, 0xA2}),
                                       ByteList({0x0A, 0xA3})};
  EXPECT_EQ(Commands(connected), connected);
  EXPECT_FALSE(check->isChecked());
  EXPECT_FALSE(device->TestModeEnabled());
}

TEST_F(ViewControllerTest, ThePresetComboListsTheSurfacesPresetsAndSendsCommandThree) {
  ASSERT_EQ(device->lsPresets().size(), 15u);
  // Entry 3 reads "4. ..." because the texts count from 1 while the list counts from 0.
  device->lsPresets()[3]->SetIsDefault(true);
  page->RefreshPresetCombo();
  auto* combo = Outlet<QComboBox>("CoBPresets");
  ASSERT_EQ(combo->count(), 15);
  EXPECT_EQ(combo->currentIndex(), -1) << "no current preset";
  EXPECT_TRUE(combo->itemText(3).startsWith(u"4. "_s));
  EXPECT_TRUE(combo->itemText(3).endsWith(u" ("_s + qtTrId("sDefault") + u')'));
  EXPECT_FALSE(combo->itemText(4).contains(qtTrId("sDefault")));

  // Also while disconnected: no connection test.
  combo->setCurrentIndex(4);
  emit combo->activated(4);
  // Set at once, without an event; the surface's answer may move it later.
  EXPECT_EQ(device->CurrentPreset(), device->lsPresets()[4]);
  // The index goes out as it is, counted from 0: entry 4 becomes 0x04. The two status requests
  // follow it.
  const QList<QByteArray> chosen = {ByteList({0x20, 0x03, 0x04}), ByteList({0x0A, 0xA1}),
                                    ByteList({0x0A, 0xA3})};
  EXPECT_EQ(Commands(chosen), chosen);

  Sync();
  TakeFrames();
  // The valid indices are 0 to 14; -1 and 15 are the nearest ones outside and have to send
  // nothing.
  page->CoBPresetChanged(-1);
  page->CoBPresetChanged(15);
  Sync();
  // With nothing expected, Commands() has nothing to wait for and returns at once, hence the
  // Sync() before it.
  EXPECT_TRUE(Commands({}).isEmpty());
  device->SetCurrentPreset(device->lsPresets()[6]);
  page->RefreshPresetCombo();
  EXPECT_EQ(combo->currentIndex(), 6);
}

TEST_F(ViewControllerTest, StatusAnswersUpdateTheKeyStatesAndTheA2ValueRedrawsOnChange) {
  // Connected, so the overlay no longer hides the status panel.
  PostState(0);
  main->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
  DrainEvents();
  // Installed only after the window has been exposed and the events drained, so the first painting
  // of the panel is not counted.
  PaintCounter counter;
  Outlet("ViewExtensionsDisp")->installEventFilter(&counter);
  // Injects one status answer, the request byte followed by its value, and lets the page handle it
  // before returning.
  const auto answer = [&](int request, int value) {
    Inject(Bytes({5, 0x2A, 0x0A, request, value}));
    DrainEvents();
  };
  answer(0xA2, 9);
  EXPECT_EQ(counter.paints, 0) << "9 is the value the process starts with";
  // Going from 9 to 3 is a change and costs one paint; the same 3 again costs none, so the count
  // stays at 1.
  answer(0xA2, 3);
  EXPECT_EQ(counter.paints, 1);
  answer(0xA2, 3);
  EXPECT_EQ(counter.paints, 1);
  EXPECT_EQ(ViewController::LastReplyA2Value, 3);

  // Every flag starts on, so that the ones an answer clears stand out.
  page->switchState.fill(true);
  // This answer clears only the flag at 121; its neighbour at 120 shows that the rest are left
  // alone.
  answer(0xA3, 1);
  EXPECT_TRUE(page->BtnEQShiftDisabled);
  EXPECT_FALSE(page->switchState[121]);
  EXPECT_TRUE(page->switchState[120]);
  // Here the value 1 clears all the flags, including the 255 that the previous answer left on.
  answer(0xA1, 1);
  EXPECT_TRUE(page->Btn1To8Disabled);
  EXPECT_EQ(std::count(page->switchState.begin(), page->switchState.end(), true), 0);
  answer(0xA1, 0);
  EXPECT_FALSE(page->Btn1To8Disabled);

  // The active fader unit's keys land at their places; the lower-left keys are not copied.
  Fader(0)->SetKnobsLeftsIsOn({true, false, false, false, false, false, false, false});
  Fader(0)->SetKnobsRightsIsOn({false, true, false, false, false, false, false, false});
  Fader(0)->SetKnobsLowerRightsIsOn({false, false, false, false, false, false, false, true});
  // All eight are on, so copying even one of them would add a place to the list below.
  Fader(0)->SetKnobsLowerLeftsIsOn({true, true, true, true, true, true, true, true});
  device->SetActiveExtension(Fader(0));
  NotificationCenter::Default().Post(EventKeys::EventKeyActiveExtensionChanged);
  DrainEvents();
  // Listing every flag that is on checks both directions: the three keys set above arrive, and no
  // other place is touched.
  std::vector<int> on;
  for (int i = 0; i < 256; ++i) {
    if (page->switchState[static_cast<std::size_t>(i)]) on.push_back(i);
  }
  EXPECT_EQ(on, (std::vector<int>{163, 178, 189}));
}

TEST_F(ViewControllerTest, TheBackButtonHintIsBlockedBrieflyAfterTheMainWindowClosesADialog) {
  main->show();
  ActivateMain();
  auto* back = Outlet<QPushButton>("BtnPellixBackOverlay");
  back->click();
  ASSERT_EQ(alerts.Lines, QStringList{u"! | "_s + qtTrId("sHintEnableTestMode") + u" | OK"_s});
  EXPECT_EQ(alerts.shown.front().window, main.get());

  // With the More panel shown, a click only hides it.
  Outlet<QPushButton>("BtnMore")->click();
  EXPECT_FALSE(Outlet("ViewMenuMore")->isHidden());
  back->click();
  EXPECT_TRUE(Outlet("ViewMenuMore")->isHidden());
  // Still the one alert from the first click: hiding the panel used up this click.
  EXPECT_EQ(alerts.Lines.size(), 1);

  CapturedStdout out;
  Outlet<QPushButton>("BtnCompatibility")->click();
  ASSERT_TRUE(page->currentDialog);
  EXPECT_TRUE(dynamic_cast<WinMonitor*>(page->currentDialog.data()));
  EXPECT_EQ(out.Lines().size(), 2) << "the new origin's x and y";
  ActivateMain();
  EXPECT_FALSE(page->currentDialog) << "a click into the main window closes the dialog";
  EXPECT_TRUE(page->blockHintEnableTestMode);
  ASSERT_TRUE(page->dtUnblockHintEnableTestMode);
  EXPECT_TRUE(page->dtUnblockHintEnableTestMode->isActive());
  EXPECT_EQ(page->dtUnblockHintEnableTestMode->interval(), ViewController::kHintBlockMs);
  // This click falls into the blocked time, so no second hint appears.
  back->click();
  EXPECT_EQ(alerts.Lines.size(), 1);
  // The tick is called directly, so the test does not have to wait out the kHintBlockMs interval.
  page->dtUnblockHintEnableTestMode_Tick();
  back->click();
  EXPECT_EQ(alerts.Lines.size(), 2);

  // Without a dialog the main window becoming key blocks nothing.
  page->winBecameKey(main->windowHandle());
  EXPECT_FALSE(page->blockHintEnableTestMode);
}

TEST_F(ViewControllerTest, OneDialogAtATimeTheDisplayWindowAlwaysOpens) {
  main->show();
  Outlet<QPushButton>("BtnDisplay")->click();
  ASSERT_TRUE(page->currentDialog);
  // A QPointer becomes null when its window is destroyed, which is how the checks below tell a
  // deleted dialog from one that is merely closed.
  QPointer<QWidget> display = page->currentDialog;
  EXPECT_TRUE(dynamic_cast<WinDisplay*>(display.data()));
  Outlet<QPushButton>("BtnConnectionHelp")->click();
  Outlet<QPushButton>("BtnCompatibility")->click();
  EXPECT_EQ(page->currentDialog, display) << "the others open only while none is";

  page->CloseCurrentDialog();
  DrainEvents();
  EXPECT_FALSE(display) << "a closed dialog is gone";
  Outlet<QPushButton>("BtnConnectionHelp")->click();
  ASSERT_TRUE(page->currentDialog);
  QPointer<QWidget> connections = page->currentDialog;
  EXPECT_EQ(connections->objectName(), u"connections"_s);
  // Unlike the other two buttons, this one does not give way to an open dialog: it closes that one
  // and puts its own in its place.
  Outlet<QPushButton>("BtnDisplay")->click();
  DrainEvents();
  EXPECT_FALSE(connections);
  EXPECT_TRUE(dynamic_cast<WinDisplay*>(page->currentDialog.data()));

  // The open one asked for again comes back from minimised, the same window.
  page->CloseCurrentDialog();
  DrainEvents();
  Outlet<QPushButton>("BtnCompatibility")->click();
  QPointer<QWidget> compatibility = page->currentDialog;
  ASSERT_TRUE(compatibility);
  compatibility->showMinimized();
  DrainEvents();
  ASSERT_TRUE(compatibility->isMinimized());
  // The dialog is the button's own, so it is restored and not ignored, and no second window is
  // made.
  Outlet<QPushButton>("BtnCompatibility")->click();
  DrainEvents();
  EXPECT_EQ(page->currentDialog, compatibility);
  EXPECT_FALSE(compatibility->isMinimized());
  EXPECT_TRUE(compatibility->isVisible());

  // A preset activation closes it too and enables the toolbar only with a preset.
  NotificationCenter::Default().Post(
      DeviceEvents::EventKeyActivePresetChanged,
      {{UserInfoKeys::Preset, QVariant::fromValue(device->lsPresets()[1])}});
  DrainEvents();
  EXPECT_FALSE(page->currentDialog);
  EXPECT_TRUE(Outlet<QPushButton>("BtnMore")->isEnabled());
  // Without a preset in the event there is none active, and the button is disabled again.
  NotificationCenter::Default().Post(DeviceEvents::EventKeyActivePresetChanged);
  DrainEvents();
  EXPECT_FALSE(Outlet<QPushButton>("BtnMore")->isEnabled());
  page->ClickBT();
  EXPECT_EQ(Outlet<QLabel>("lbl1")->text(), u"hjaja"_s);
}

}  // namespace
