// The main page's set-up and device state: texts and visibility after loading, the events it
// observes, the overlay and toolbar following the connection, the firmware warning and the one
// device object.

#include "DeviceEvents.h"
#include "EngineEvents.h"
#include "EventKeys.h"
#include "EventRecorder.h"
#include "InfoButton.h"
#include "MainPageFixture.h"
#include "NotificationCenter.h"
#include "QStringPrinter.h"
#include "UserInfoKeys.h"
#include "ViewExtensionsDraw.h"
#include "WaitingIndicator.h"
#include "WinOptions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <chrono>

#include "Screenshot.h"

#include <gtest/gtest.h>

namespace {

using ViewControllerOrvaneTest = MainPageFixture;

// All three properties must match. pixelSize() is -1 for a font whose size was set in points, so
// such a font never counts as the styled one, whatever size it has on screen.
bool IsThinWhite11(const QPushButton* b) {
  return b->font().pixelSize() == 11 && b->font().weight() == QFont::ExtraLight &&
         b->palette().color(QPalette::ButtonText) == QColor(Qt::white);
}

TEST_F(ViewControllerOrvaneTest, LoadsWithItsTitlesTextsAndHiddenViews) {
  struct Title {
    const char* button;
    QString text;
    // Whether the thin white 11-pixel style is expected. False is checked too: a plain button that
    // picked up the whole style would fail.
    bool attributed;
  };
  const Title titles[] = {
      {"BtnDisplay", "Display", true},          {"BtnMonitor", "Monitor", true},
      {"BtnMisc", "Miscellaneous", true},       {"BtnOptions", "Options", true},
      {"BtnConnections", "Connections", false}, {"BtnResetDevice", "Reset Device", false},
  };
  for (const auto& t : titles) {
    auto* b = Outlet<QPushButton>(t.button);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), t.text) << t.button;
    EXPECT_EQ(IsThinWhite11(b), t.attributed) << t.button;
  }
  const QStringList items{"Import (Pontrel Preset)", "Reset (Pontrel Preset)",
                          "Export (Pontrel Preset)"};
  const char* itemNames[] = {"BtnHamburgerMenuImport", "BtnHamburgerMenuReset",
                             "BtnHamburgerMenuExport"};
  // The actions are looked up by object name and the two lists run in parallel, so a new entry has
  // to go to the same place in both.
  for (int i = 0; i < 3; ++i) {
    auto* item = page->findChild<QAction*>(QString::fromLatin1(itemNames[i]));
    ASSERT_NE(item, nullptr) << itemNames[i];
    EXPECT_EQ(item->text(), items[i]);
  }
  EXPECT_EQ(Outlet<QLabel>("LblActivePreset")->text(), "Preset:");
  EXPECT_EQ(Outlet<QLabel>("LblDeviceNotFound")->text(), "No surface found");
  EXPECT_EQ(Outlet<QLabel>("LblConnections")->text(), "Connections");
  // For these two long texts only their presence is checked, so that rewording them does not break
  // the test.
  EXPECT_FALSE(Outlet<QLabel>("LblPontrelModeWarning")->text().isEmpty());
  EXPECT_FALSE(Outlet<QLabel>("LblMakeSureConnected")->text().isEmpty());
  EXPECT_EQ(Outlet<InfoButton>("InfoBtnKnobsMightNotAvail")->content(),
            "Some knobs might not be available in every program.");

  // isHidden() reads the widget's own flag and so works before the main window is shown.
  // isVisible() would be false for every child of an unshown window and would prove nothing here.
  for (const char* hidden : {"OverlayCon", "LblDeviceNotFound", "LblMakeSureConnected",
                             "InfoBtn1to8", "TxBPontrelMode"}) {
    EXPECT_TRUE(Outlet(hidden)->isHidden()) << hidden;
  }
  EXPECT_EQ(Outlet<WaitingIndicator>("PrBRingDisconnected")->value(), 0);

  EXPECT_EQ(ViewControllerOrvane::CurrentPage, page);
  EXPECT_EQ(ViewExtensionsDraw::StatusDevice, device.get());
  EXPECT_TRUE(device->IsConnectionStateTimerRunning());
  // Shown only now, for the screenshot; the checks above need no window on the screen.
  main->show();
  EXPECT_TRUE(SaveScreenshot(main.get(), QStringLiteral("ViewControllerOrvane")));
}

// The waiting sign moves by itself while the overlay shows it and rests while it is hidden: its
// own timer runs only while it is shown, and each tick of it draws the next step.
TEST_F(ViewControllerOrvaneTest, TheWaitingSignStepsWhileShownAndRestsWhileHidden) {
  ShowMain();
  auto* sign = Outlet<WaitingIndicator>("PrBRingDisconnected");
  ASSERT_FALSE(sign->isVisible());
  QTimer* timer = sign->StepTimer();
  EXPECT_FALSE(timer->isActive());
  page->ShowOverlayNow(true);
  ASSERT_TRUE(sign->isVisible());
  EXPECT_TRUE(timer->isActive()) << "still while shown";
  EXPECT_EQ(timer->intervalAsDuration(), WaitingIndicator::kStepInterval);
  // The value and the picture are both taken before the tick, so that a step which changes the
  // number but not the drawing is noticed too.
  const int first = sign->value();
  const QImage before = sign->grab().toImage();
  // QTimer's timeout is a private signal and cannot be emitted directly, so it is invoked by name.
  // The step then happens within this call, without waiting for the interval.
  ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
  EXPECT_NE(sign->value(), first) << "a tick that does not step";
  EXPECT_NE(sign->grab().toImage(), before) << "a step that draws nothing new";
  EXPECT_TRUE(SaveScreenshot(main.get(), QStringLiteral("ViewControllerOrvaneOverlay")));

  page->ShowOverlayNow(false);
  EXPECT_FALSE(timer->isActive()) << "stepping while hidden";
  // The second showing catches a timer that is started only the first time the sign appears.
  page->ShowOverlayNow(true);
  EXPECT_TRUE(timer->isActive()) << "still when shown again";
}

TEST_F(ViewControllerOrvaneTest, ObservesTheDeviceAndEndpointEventsUntilItGoes) {
  const QString names[] = {
      DeviceEvents::EventKeyConnectionStateChanged,
      DeviceEvents::EventKeyMidiMessageReceived,
      DeviceEvents::EventKeyDefaultPresetChanged,
      DeviceEvents::EventKeyActivePresetChanged,
      DeviceEvents::EventKeyConnectedInUpdateMode,
      DeviceEvents::EventKeyHIDMessageReceived,
      DeviceEvents::EventKeyPresetNameChanged,
      DeviceEvents::EventKeyCurrentPresetOptionsChanged,
      EventKeys::EventRefreshPresetCombo,
      EngineEvents::EventKeyOSCMessageReceived,
      EngineEvents::EventKeyOSCConnectionStateChanged,
      EngineEvents::EventKeyMQTTMessageReceived,
      EngineEvents::EventKeyMQTTConnectionStateChanged,
  };
  // The counts are compared with those taken beforehand, not with fixed numbers, so other
  // observers of the same events do not disturb the test.
  auto& center = NotificationCenter::Default();
  std::vector<std::size_t> with;
  for (const auto& n : names)
    with.push_back(center.ObserverCount(n));
  // Destroying the main window takes the page with it, and the page has to give up exactly one
  // observation for each event.
  main.reset();
  for (std::size_t i = 0; i < std::size(names); ++i) {
    // If an event had no observer to begin with, with[i] - 1 would wrap round to the largest
    // size_t and the check would fail, so a missing observation is found as well.
    EXPECT_EQ(center.ObserverCount(names[i]), with[i] - 1) << names[i].toStdString();
  }
}

TEST_F(ViewControllerOrvaneTest, OverlayAndToolbarFollowTheConnection) {
  auto* overlay = Outlet("OverlayCon");
  auto* monitor = Outlet<QPushButton>("BtnMonitor");
  // Posts a state as the device would. The events are drained afterwards so that work the page has
  // put off to the event loop is done before the caller looks.
  auto post = [](ConnectionState s) {
    NotificationCenter::Default().Post(DeviceEvents::EventKeyConnectionStateChanged,
                                       {{UserInfoKeys::State, static_cast<int>(s)}});
    DrainEvents();
  };
  main->show();
  post(ConnectionState::connecting);
  EXPECT_TRUE(overlay->isHidden()) << "the very first attempt shows no overlay";

  Connect();
  EXPECT_TRUE(overlay->isHidden());
  EXPECT_TRUE(IsPontrelActive());

  // The surface is unplugged: the HID thread reports the loss.
  sim->Detach();
  // The loss is reported from another thread, so the overlay appears some time after Detach()
  // returns and has to be waited for.
  ASSERT_TRUE(WaitFor([&] { return !overlay->isHidden(); }));
  EXPECT_FALSE(monitor->isEnabled());
  for (const char* b : {"BtnResetDevice", "BtnOptions", "BtnDisplay", "BtnConnections", "BtnMisc"})
    EXPECT_FALSE(Outlet<QPushButton>(b)->isEnabled()) << b;
  // The menu button and the preset list stay usable without a surface, unlike the buttons checked
  // above.
  EXPECT_TRUE(Outlet<QPushButton>("BtnHamburger")->isEnabled());
  EXPECT_TRUE(Outlet("CoBPresets")->isEnabled());
  EXPECT_FALSE(Outlet("LblDeviceNotFound")->isHidden());
  EXPECT_FALSE(Outlet("LblMakeSureConnected")->isHidden());
  EXPECT_TRUE(SaveScreenshot(main.get(), QStringLiteral("ViewControllerOrvane-overlay")));

  // The same event that showed no overlay at the start must not take it away now: after a loss, a
  // new attempt leaves it up until the connection is made.
  post(ConnectionState::connecting);
  EXPECT_FALSE(overlay->isHidden());
}

// The note beside the status panel is help that is true whether or not the surface is in
// Pontrel mode; while it is, nothing in sight says the mode is off.
TEST_F(ViewControllerOrvaneTest, TheHelpNoteHoldsInAndOutOfPontrelMode) {
  // The surface comes up on its third preset, in Pontrel mode.
  firmware->SetStatus({.defaultPreset = 2, .activePreset = 2, .layer = 1, .mode = kPontrelMode});
  ShowMain();
  Connect();
  auto* table = Outlet("tableMainOuter");
  auto* instead = Outlet("TxBPontrelMode");
  auto* note = Outlet<QLabel>("LblPontrelModeWarning");
  // Collects the text of every label on the page, at any depth, that is visible and says the mode
  // is off. Hidden labels are skipped, because their text may say so at any time without the user
  // seeing it.
  const auto sayModeIsOff = [&] {
    QStringList said;
    for (const QLabel* label : page->findChildren<QLabel*>()) {
      const QString text = label->text();
      if (label->isVisible() && (text.contains("is off") || text.contains("not in Pontrel mode")))
        said << text;
    }
    return said;
  };
  // Being visible is not enough: the wait also needs the table to hold keys, so that the checks
  // and the screenshot see a filled page.
  ASSERT_TRUE(WaitFor([&] { return table->isVisible() && page->tableKeys.size() > 0; }));
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(sayModeIsOff(), QStringList());
  // Kept in order to compare the note word for word after the mode has changed.
  const QString help = note->text();
  EXPECT_TRUE(SaveScreenshot(main.get(), QStringLiteral("ViewControllerOrvane-PontrelMode")));

  // The user picks a preset of another mode on the surface; it tells its options.
  ReportMode(1);
  // The event carries the same mode, 1, that ReportMode() was given, so the page hears one
  // consistent answer from both.
  NotificationCenter::Default().Post(DeviceEvents::EventKeyCurrentPresetOptionsChanged,
                                     {{UserInfoKeys::mode, QVariant::fromValue(uchar{1})}});
  ASSERT_TRUE(WaitFor([&] { return instead->isVisible(); }));
  EXPECT_FALSE(table->isVisible());
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), help);
  EXPECT_EQ(sayModeIsOff().size(), 1) << "only the text in the table's place";
  EXPECT_TRUE(SaveScreenshot(main.get(), QStringLiteral("ViewControllerOrvane-notInPontrelMode")));
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
 public:
  // Paints seen since this was last set to 0. One counter may be installed on several widgets and
  // then holds their sum.
  int paints = 0;

 protected:
  // Sees the event before the widget does. Returning false passes it on, so that the widget still
  // paints; true would swallow it and change what is being measured.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(ViewControllerOrvaneTest, StatusPanelRedrawsOnEachStateEvent) {
  ShowMain();
  auto* panel = Outlet("ViewExtensionsDisp");
  PaintCounter counter;
  panel->installEventFilter(&counter);
  const QString events[] = {EngineEvents::EventKeyOSCConnectionStateChanged,
                            EngineEvents::EventKeyMQTTConnectionStateChanged,
                            DeviceEvents::EventKeyConnectionStateChanged};
  for (const auto& name : events) {
    // Paints still pending from the previous round must be over before the counter is cleared, or
    // they would be credited to the next event.
    DrainEvents();
    counter.paints = 0;
    NotificationCenter::Default().Post(
        name, {{UserInfoKeys::State, static_cast<int>(ConnectionState::waitingForDevice)}});
    // A repaint asked for with update() comes from the event loop, hence the wait. More than one
    // paint is accepted, since only the fact of a redraw matters here.
    EXPECT_TRUE(WaitFor([&] { return counter.paints > 0; })) << name.toStdString();
  }
}

// At rest without a surface the program repaints only what moves: the waiting sign, from the
// event loop and never during the call that steps it; the watchdog's ticks post nothing and so
// repaint nothing.
TEST_F(ViewControllerOrvaneTest, WithNoSurfaceOnlyTheWaitingSignRepaints) {
  ShowMain();
  sim->Detach();
  auto* overlay = Outlet("OverlayCon");
  ASSERT_TRUE(WaitFor([&] { return !overlay->isHidden(); }));
  auto* sign = Outlet<WaitingIndicator>("PrBRingDisconnected");
  ASSERT_TRUE(WaitFor([&] { return sign->isVisible(); }));
  // Lets the paints caused by the overlay's appearance finish before the counters are installed.
  DrainEvents();

  PaintCounter signPaints;
  sign->installEventFilter(&signPaints);
  PaintCounter otherPaints;
  // findChildren() does not return the main window itself, so it gets its filter separately below.
  for (QWidget* w : main->findChildren<QWidget*>())
    if (w != sign) w->installEventFilter(&otherPaints);
  main->installEventFilter(&otherPaints);
  EventRecorder states({DeviceEvents::EventKeyConnectionStateChanged});

  for (int second = 1; second <= 3; ++second) {
    // The watchdog's tick is called by hand, once in each round, and must post no state event
    // while the state stays the same.
    device->UpdateConnectionState();
    sign->Step();
    // In round 2, for example, the count must still be 1, from round 1, right after Step(). It
    // becomes 2 only once the event loop has run.
    EXPECT_EQ(signPaints.paints, second - 1) << "repainted inside Step()";
    DrainEvents();
    // The wait is for equality: a step that painted more than once takes the count past second,
    // and the wait then runs out.
    ASSERT_TRUE(WaitFor([&] { return signPaints.paints == second; }));
  }
  DrainEvents();
  // Checked after a last drain, so that an event or paint arriving late would still be counted.
  EXPECT_EQ(states.Count(DeviceEvents::EventKeyConnectionStateChanged), 0u);
  EXPECT_EQ(otherPaints.paints, 0);
  EXPECT_EQ(signPaints.paints, 3);
}

TEST_F(ViewControllerOrvaneTest, OverlayShownAfterHiddenKeepsItsTexts) {
  // Both requests are made before the event loop runs. The later one has to win, and the earlier
  // one must not leave the overlay without its texts.
  page->ShowOverlay(false);
  page->ShowOverlay(true);
  EXPECT_TRUE(Outlet("OverlayCon")->isHidden()) << "shown later, on the main thread";
  DrainEvents();
  EXPECT_FALSE(Outlet("OverlayCon")->isHidden());
  EXPECT_FALSE(Outlet("LblDeviceNotFound")->isHidden());
  EXPECT_FALSE(Outlet("LblMakeSureConnected")->isHidden());
  // The overlay has to cover the whole page, also when it was asked for before any event was
  // handled.
  EXPECT_EQ(Outlet("OverlayCon")->geometry(), page->rect());
}

TEST_F(ViewControllerOrvaneTest, WarnsAtEveryTransportReportOfAnOldFirmware) {
  struct Case {
    const char* name;
    QByteArray report;
    bool warns;
  };
  // The cases mark out the range. With 1 in the sixth byte, a last byte of 101 or 107 warns while
  // 100 and 108 do not. A 2 in the sixth byte or a length of 6 in the first silences a 101 that
  // would otherwise warn. The repeated 107 shows that the warning is not given just once.
  const Case cases[] = {
      {"1.01", Bytes({7, 0x2A, 0x20, 0x0B, 0, 1, 101}), true},
      {"1.07", Bytes({7, 0x2A, 0x20, 0x0B, 0, 1, 107}), true},
      {"1.07 again", Bytes({7, 0x2A, 0x20, 0x0B, 0, 1, 107}), true},
      {"1.00", Bytes({7, 0x2A, 0x20, 0x0B, 0, 1, 100}), false},
      {"1.08", Bytes({7, 0x2A, 0x20, 0x0B, 0, 1, 108}), false},
      {"a fader unit", Bytes({7, 0x2A, 0x20, 0x0B, 0, 2, 101}), false},
      {"six bytes", Bytes({6, 0x2A, 0x20, 0x0B, 0, 1, 101}), false},
  };
  main->show();
  // Its last byte, 105, is inside the warning range, so the marker itself adds one alert in each
  // round.
  const QByteArray marker = Bytes({7, 0x2A, 0x20, 0x0B, 0, 1, 105});
  for (const auto& c : cases) {
    // Cleared in each round so that the counts below belong to this case alone.
    alerts.Lines.clear();
    // A warning report after each case shows when the case's report has been handled.
    sim->InjectReport(c.report);
    sim->InjectReport(marker);
    // A case that warns ends with two alerts, its own and the marker's, and a silent one with the
    // marker's only. Without the marker, a silent case would leave nothing to wait for.
    ASSERT_TRUE(WaitFor([&] { return alerts.Lines.size() >= (c.warns ? 2 : 1); })) << c.name;
    // The wait stops as soon as there are enough alerts; draining first lets the exact count below
    // also catch one too many.
    DrainEvents();
    EXPECT_EQ(alerts.Lines.size(), c.warns ? 2 : 1) << c.name;
  }
  // The last case is silent, so the line left over from the loop is the marker's.
  EXPECT_EQ(alerts.Lines.front(),
            "Attention! | Please use firmware v1.08 or later, or use an older version of this app. "
            "| OK");
  EXPECT_EQ(alerts.shown.front().window, main.get());
  EXPECT_EQ(alerts.shown.front().style, Alerts::Style::Warning);
}

TEST_F(ViewControllerOrvaneTest, APageInNoWindowShowsNoFirmwareWarning) {
  // Made without a parent, so no window owns it and the test has to delete it.
  auto* loose = new ViewControllerOrvane;
  loose->ShowFirmwareWarning();
  delete loose;
  EXPECT_TRUE(alerts.Lines.isEmpty());
}

TEST_F(ViewControllerOrvaneTest, MiscOpensTheMiscWindowAsTheOneDialog) {
  ShowMain();
  Outlet<QPushButton>("BtnMisc")->click();
  ASSERT_NE(page->currentDialog(), nullptr);
  EXPECT_EQ(page->currentDialog()->windowTitle(), "Misc");
  // Both pointers have to name the same window: the page's general notion of an open dialog and
  // its own pointer to this one.
  EXPECT_EQ(page->currentDialog(), page->winMisc);
  EXPECT_TRUE(page->currentDialog()->isWindow());
  page->CloseCurrentDialog();
  // The window may be deleted from the event loop rather than at once, so the events are drained
  // before the pointer is checked.
  DrainEvents();
  EXPECT_TRUE(page->winMisc.isNull()) << "gone when closed";
}

// Pages made while none holds the device share the one they made.
TEST(ViewControllerOrvaneDevice, TwoPagesShareOneDeviceObject) {
  // A process-wide setting that this test changes without a fixture, so it is put back at the end.
  SetIsPontrelHost(true);
  SurfaceSimulator sim;
  // Has to be in place before the first page is made, since that page creates the device.
  sim.InstallAsDefaultTransport();
  // A device left over from elsewhere would be taken up by the pages, and the test would no longer
  // show that the first one makes it.
  ASSERT_EQ(Shared::CurrentDevice, nullptr);
  {
    auto first = std::make_unique<ViewControllerOrvane>();
    Talvex* made = Shared::CurrentDevice;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(first->CurrentDevice(), made);
    auto second = std::make_unique<ViewControllerOrvane>();
    EXPECT_EQ(second->CurrentDevice(), made);
    EXPECT_EQ(Shared::CurrentDevice, made);
    // The page that made the device goes first. The device must outlive it, which shows that it
    // belongs to the pages jointly and not to its maker.
    first.reset();
    EXPECT_EQ(Shared::CurrentDevice, made) << "the second page still holds it";
  }
  // With the last page gone the shared pointer is back at null, so the next page can make a new
  // device.
  EXPECT_EQ(Shared::CurrentDevice, nullptr);
  DrainEvents();
  SetIsPontrelHost(false);
}

// The toolbar opens the application's own windows, not stand-ins.
TEST_F(ViewControllerOrvaneTest, TheOptionsButtonOpensTheOptionsWindow) {
  Outlet<QPushButton>("BtnOptions")->click();
  DrainEvents();
  // The window is searched for among the application's top-level widgets by its type, and only a
  // visible one counts, so a hidden window of the same type does not pass.
  WinOptions* options = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* o = dynamic_cast<WinOptions*>(w); o != nullptr && o->isVisible()) options = o;
  ASSERT_NE(options, nullptr);
  // Closed and drained here so that the window does not stay open into the next test.
  options->close();
  DrainEvents();
}

}  // namespace
