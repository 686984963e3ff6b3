// The main page's preset combo, hamburger menu, dialogs and main window closing.

#include "MainPageFixture.h"
#include "NotificationCenter.h"
#include "PresetComboDelegate.h"
#include "PresetElement.h"
#include "PresetElementPontrel.h"
#include "QStringPrinter.h"
#include "ScriptedPresetFileUi.h"
#include "WidgetsAlerts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>

#include "Screenshot.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the main page through its preset combo, toolbar buttons, menu, key presses and window
// events, then checks what follows on screen, in the presets, in their files and in the frames
// sent to the simulated surface. The base fixture builds the page; this class swaps its window
// makers for small counted dialogs, so a test sees which windows were opened without building the
// real ones. Tests that need the surface's answers call Connect first, and those that depend on
// focus call ShowMain before sending input. Much of the work runs from the event queue, so checks
// come after DrainEvents or WaitFor, except where a test shows that something happens at once or
// not yet.
class MainPageWindowsTest : public MainPageFixture {
 protected:
  // The base SetUp must run first because it creates the page that holds these makers. The makers
  // capture this fixture, and TearDown destroys the page with the main window while the fixture
  // still exists.
  void SetUp() override {
    MainPageFixture::SetUp();
    page->windowMakers.Display = [this](QWidget* parent) { return Make("Display", parent); };
    page->windowMakers.Connections = [this](QWidget* p) { return Make("Connections", p); };
    page->windowMakers.Misc = [this](QWidget* p) { return Make("Misc", p); };
    page->windowMakers.Options = [this](QWidget* p) { return Make("Options", p); };
    page->windowMakers.Monitor = [this](QWidget* p) { return Make("Monitor", p); };
  }

  // A small window standing in for a dialog of the application.
  QWidget* Make(const QString& title, QWidget* parent) {
    // The parent passed in owns the dialog, so the test keeps no pointer that it would have to
    // delete.
    auto* w = new QDialog(parent);
    w->setWindowTitle(title);
    w->resize(300, 200);
    // A title seen for the first time starts at zero, so looking up a window that was never made
    // gives 0 and not an error.
    ++made[title];
    return w;
  }
  // Gives an empty string when no dialog is current, so a comparison with a title fails as a
  // normal expectation and no null pointer is followed.
  QString CurrentTitle() const {
    return page->currentDialog() ? page->currentDialog()->windowTitle() : QString();
  }
  // A click made by code sends no mouse event through the main window, so it tests the button's
  // action apart from the rule that a press into the main window closes the dialog. A disabled
  // button ignores it.
  void Click(const char* button) {
    Outlet<QPushButton>(button)->click();
    DrainEvents();
  }
  // The surface makes the preset with this ID its active one, as its own key does.
  void SurfaceSwitchesTo(std::uint8_t id) {
    // Starts from the model's present status so that only the active preset changes. The device
    // learns of the switch from the status frame, which arrives later, so callers wait for the
    // effect before they check it.
    auto status = firmware->GetStatus();
    status.defaultPreset = id;
    firmware->SetStatus(status);
    firmware->SendStatus(*sim);
  }
  // The surface's preset slots named A to T.
  void NameSlots() {
    // IDs count from zero: 0 gives A, 4 gives E and 19 gives T. The names are set on the device's
    // own preset objects, without a frame from the firmware model.
    for (const auto& p : device->lsPresets())
      p->SetName(QString(QChar(u'A' + p->ID())));
  }

  // Counts windows created by Make under each title, not windows still open; closing one does not
  // lower its number.
  std::map<QString, int> made;
};

TEST_F(MainPageWindowsTest, ComboListsTheSurfacesPresetsAndSelectsTheActiveOne) {
  NameSlots();
  // Slots count from zero but the list shows numbers from one, so slot 4 is the row "5. E" at
  // index 4.
  device->SetCurrentPreset(device->lsPresets().at(4));
  page->RefreshPresetCombo();
  auto* combo = Outlet<QComboBox>("CoBPresets");
  ASSERT_EQ(combo->count(), 20);
  EXPECT_EQ(combo->itemText(0), "1. A");
  EXPECT_EQ(combo->itemText(19), "20. T");
  // Row 2 begins with "3. ", which is three characters: the digit, the dot and the space.
  EXPECT_EQ(combo->itemData(2, PresetComboDelegate::kNumberLengthRole).toInt(), 3);
  EXPECT_EQ(combo->currentIndex(), 4);
  EXPECT_EQ(combo->currentText(), "5. E");

  // Without an active preset the rows stay and only the selection goes; -1 is the combo's index
  // for no selection.
  device->SetCurrentPreset(nullptr);
  page->RefreshPresetCombo();
  EXPECT_EQ(combo->count(), 20);
  EXPECT_EQ(combo->currentIndex(), -1);
}

TEST_F(MainPageWindowsTest, OnlyTheUsersChoiceInTheComboSwitchesTheSurface) {
  // The names must be in the firmware model before Connect, since the device reads them once the
  // handshake is done. Waiting for the last slot, 19, to become "Mix T" shows that the names have
  // arrived.
  for (int id = 0; id < 20; ++id)
    firmware->SetPresetName(id, QStringLiteral("Mix ") + QChar(u'A' + id));
  Connect();
  // The names bank is read after the handshake.
  ASSERT_TRUE(WaitFor([&] { return device->lsPresets().at(19)->Name() == "Mix T"; }));
  device->SetCurrentPreset(device->lsPresets().at(4));
  // Takes away the frames of the handshake and the names, so the check below sees only what the
  // refresh and the notification cause.
  TakeFrames();
  page->RefreshPresetCombo();
  NotificationCenter::Default().Post(DeviceEvents::EventKeyPresetNameChanged);
  DrainEvents();
  // IndexOfCommand compares the start of the payload, so these two bytes match a preset selection
  // whatever preset number follows them.
  EXPECT_EQ(IndexOfCommand(TakeFrames(), Bytes({0x20, 4})), -1) << "a selection by code sends";

  auto* combo = Outlet<QComboBox>("CoBPresets");
  ShowMain();
  combo->setFocus();
  // The combo stands on index 4, so one step down chooses index 5 and the expected payload ends in
  // 5. The key needs the combo focused in an active window, hence ShowMain before it.
  QTest::keyClick(combo, Qt::Key_Down);
  ASSERT_TRUE(WaitFor([&] { return IndexOfCommand(sim->Frames(), Bytes({0x20, 4, 5})) >= 0; }));

  combo->showPopup();
  ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
  EXPECT_TRUE(
      SaveScreenshot(combo->view()->window(), QStringLiteral("ViewControllerOrvane-presets")));
  combo->hidePopup();
}

TEST_F(MainPageWindowsTest, ThePresetListShowsLongNamesWholeAndNumbersThatRead) {
  // One long name; the other slots have none and show their number only.
  device->lsPresets().at(2)->SetName(QStringLiteral("Drums and percussion group A"));
  // Slot 4 is made active so that row 8, measured further down, is not the selected row.
  device->SetCurrentPreset(device->lsPresets().at(4));
  page->RefreshPresetCombo();
  auto* combo = Outlet<QComboBox>("CoBPresets");
  ShowMain();
  combo->showPopup();
  QAbstractItemView* list = combo->view();
  ASSERT_TRUE(WaitFor([&] { return list->isVisible(); }));
  DrainEvents();

  // Each item is drawn in two runs, the number small and the name large, 6 pixels in.
  const QFontMetrics number(PresetComboDelegate::NumberFont());
  const QFontMetrics name(PresetComboDelegate::NameFont());
  // The needed width is the 6 pixel indent plus both runs, each measured in its own font, because
  // one font's metrics would misjudge the other run.
  EXPECT_GE(list->viewport()->width(), 6 + number.horizontalAdvance("3. ") +
                                           name.horizontalAdvance("Drums and percussion group A"))
      << "the long name is cut";
  // The viewport is grabbed, not the whole popup, because visualRect gives its rectangles in
  // viewport coordinates.
  const QImage picture = list->viewport()->grab().toImage();
  // The number of an unnamed slot against the list's ground: its brightest pixel.
  const QRect item = list->visualRect(list->model()->index(8, 0));
  // Scans the full row height but only the columns that "9. " covers, and keeps the lightest pixel
  // found.
  int brightest = 0;
  for (int x = item.left() + 6; x < item.left() + 6 + number.horizontalAdvance("9. "); ++x) {
    for (int y = item.top(); y <= item.bottom(); ++y)
      brightest = std::max(brightest, picture.pixelColor(x, y).lightness());
  }
  // Sampled two pixels inside the right edge at mid height, where a row without a name has no
  // text. With a ground of 30, for example, the digits must reach at least 115.
  const int ground = picture.pixelColor(item.right() - 2, item.center().y()).lightness();
  // Small digits never reach their colour's full brightness; dark grey stood about 50 above.
  EXPECT_GE(brightest - ground, 85) << "brightest " << brightest << ", ground " << ground;
  EXPECT_TRUE(SaveScreenshot(list->window(), QStringLiteral("ViewControllerOrvane-presets-long")));
  combo->hidePopup();
}

TEST_F(MainPageWindowsTest, OneDialogAtATime) {
  ShowMain();
  Click("BtnConnections");
  EXPECT_EQ(CurrentTitle(), "Connections");
  // A QPointer turns null when its widget is destroyed, which lets the end of the test tell a
  // deleted dialog from a hidden one.
  QPointer<QWidget> connections = page->currentDialog();
  // Centred on the main window, to a pixel or two of rounding and frame.
  const QPoint offset = connections->frameGeometry().center() - main->frameGeometry().center();
  // The length is the sum of both distances: 2 across and 2 down passes, 3 and 2 does not.
  EXPECT_LE(offset.manhattanLength(), 4);

  // While Connections is open, neither a request for Misc nor a second one for Connections creates
  // a window, as the counts of 0 and 1 show.
  Click("BtnMisc");
  Click("BtnConnections");
  EXPECT_EQ(made["Misc"], 0);
  EXPECT_EQ(made["Connections"], 1);
  EXPECT_EQ(CurrentTitle(), "Connections");

  Click("BtnMonitor");
  Click("BtnOptions");
  EXPECT_EQ(CurrentTitle(), "Connections") << "neither is a dialog";
  // Options is replaced on a second click, so the older window must be gone or hidden and the new
  // one visible. Monitor is kept instead: its count is still 1 after two clicks.
  QPointer<QWidget> options = page->winOptions;
  Click("BtnOptions");
  EXPECT_TRUE(options.isNull() || options->isHidden()) << "the older options window closed";
  EXPECT_TRUE(page->winOptions->isVisible());
  Click("BtnMonitor");
  EXPECT_EQ(made["Monitor"], 1);

  // Display, unlike Misc, takes the place of the open Connections dialog, which is destroyed and
  // no longer held by the page.
  Click("BtnDisplay");
  EXPECT_EQ(CurrentTitle(), "Display");
  EXPECT_TRUE(connections.isNull()) << "closed and gone";
  EXPECT_FALSE(page->winConnections);
}

TEST_F(MainPageWindowsTest, ADialogThatClosedItselfDoesNotBlockTheNext) {
  ShowMain();
  Click("BtnMisc");
  ASSERT_EQ(CurrentTitle(), "Misc");
  // The dialog is closed directly and not through the page, so the page has to notice by itself.
  // If it still counted as open, the request for Connections would be refused as in
  // OneDialogAtATime.
  page->currentDialog()->close();
  DrainEvents();
  EXPECT_EQ(page->currentDialog(), nullptr);
  Click("BtnConnections");
  EXPECT_EQ(CurrentTitle(), "Connections");
}

// Minimising a dialog makes the main window active too, so its becoming active closes nothing; a
// press of any mouse button anywhere in it, or a key pressed in it, does, and a press into another
// window does not.
TEST_F(MainPageWindowsTest, APressIntoTheMainWindowClosesTheDialogItsActivationAloneDoesNot) {
  // The point is a function so that it is worked out at the moment of the press, when the window
  // is shown and laid out. The click goes to the native window, and Qt then finds the widget under
  // it, as with a real mouse. The returned function copies its captures because it outlives this
  // call.
  const auto at = [this](std::function<QPoint()> point, Qt::MouseButton button) {
    return [=, this] { QTest::mouseClick(main->windowHandle(), button, {}, point()); };
  };
  const auto centreOf = [this](const char* name) {
    return [=, this] {
      QWidget* widget = Outlet(name);
      return widget->mapTo(main.get(), widget->rect().center());
    };
  };
  // The key is also sent to the window, which passes it to the focused widget, so the field takes
  // the focus first.
  const auto typedInto = [this](const char* name, Qt::Key key) {
    return [=, this] {
      Outlet(name)->setFocus();
      QTest::keyClick(main->windowHandle(), key);
    };
  };
  const struct {
    const char* what;
    std::function<void()> press;
  } presses[] = {
      {"a label", at(centreOf("LblActivePreset"), Qt::LeftButton)},
      {"the status panel, right button", at(centreOf("ViewExtensionsDisp"), Qt::RightButton)},
      {"the main window's corner", at([] { return QPoint(1, 1); }, Qt::LeftButton)},
      {"a toolbar button while the surface is away",
       [&] {
         // The button is disabled only for the press, so the press must close the dialog without
         // opening Monitor. It is enabled again for the clicks that follow.
         page->SetToolbarButtonsEnabled(false);
         at(centreOf("BtnMonitor"), Qt::LeftButton)();
         page->SetToolbarButtonsEnabled(true);
       }},
      {"a letter typed into the search field", typedInto("TxBSearch", Qt::Key_A)},
      {"Escape", typedInto("TxBSearch", Qt::Key_Escape)},
  };
  ShowMain();
  for (const auto& p : presses) {
    SCOPED_TRACE(p.what);
    Click("BtnConnections");
    const QPointer<QWidget> dialog = page->currentDialog();
    ASSERT_TRUE(dialog);
    // Waiting for the dialog to hold the focus first makes the next wait meaningful: otherwise the
    // main window might still be active and no activation would be tested.
    ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == dialog->windowHandle(); }));
    main->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == main->windowHandle(); }));
    DrainEvents();
    ASSERT_TRUE(dialog && dialog->isVisible()) << "closed as the main window became active";
    ASSERT_EQ(page->currentDialog(), dialog.data());

    p.press();
    // Checked before events are drained: the press itself must end the dialog. The widget may
    // still exist, hidden, until its deletion is carried out.
    EXPECT_EQ(page->currentDialog(), nullptr);
    EXPECT_TRUE(dialog.isNull() || dialog->isHidden());
    DrainEvents();
    EXPECT_EQ(made["Monitor"], 0) << "a disabled button does nothing";
  }

  // Another window's activation, or a press into it, changes nothing.
  Click("BtnMisc");
  // Monitor opens beside Misc without becoming the current dialog, which gives a second window to
  // activate and press.
  Click("BtnMonitor");
  ASSERT_TRUE(
      WaitFor([&] { return QGuiApplication::focusWindow() == page->winMonitor->windowHandle(); }));
  QTest::mouseClick(page->winMonitor, Qt::LeftButton);
  DrainEvents();
  EXPECT_EQ(CurrentTitle(), "Misc");
}

TEST_F(MainPageWindowsTest, CloseDialogFromAnotherThreadClosesItLater) {
  ShowMain();
  Click("BtnMisc");
  // The join ensures that the call has returned before the check. The dialog is still open then,
  // because the closing is left to the main thread's event queue, and widgets may be used only on
  // that thread.
  std::thread([this] { page->CloseCurrentDialog(); }).join();
  EXPECT_EQ(CurrentTitle(), "Misc");
  DrainEvents();
  EXPECT_EQ(page->currentDialog(), nullptr);
}

TEST_F(MainPageWindowsTest, ResetAsksAndOnlyOKResetsThePreset) {
  Presets::SetCurrentPreset(Presets::lsPresets().at(2));
  auto preset = Presets::CurrentPreset();
  // Holding the key itself lets the test tell two things apart: whether the list still contains
  // the same object, and whether that object's path was changed.
  const auto edited = preset->KeysTransport.at(1);
  edited->SetOSCPath(QStringLiteral("/edited"));
  auto* transport = Outlet<QPushButton>("BtnTableContentTransport");
  auto* unit3 = Outlet<QPushButton>("BtnTableContent3");
  // Moves the selection away from the transport table, so the return to it after the reset can be
  // seen.
  unit3->setChecked(true);

  // Answers are button positions in the order "OK / Cancel": 0 is OK and 1 is Cancel.
  alerts.answers = {1};  // Cancel
  page->findChild<QAction*>(QStringLiteral("BtnHamburgerMenuReset"))->trigger();
  DrainEvents();
  ASSERT_EQ(alerts.Lines.size(), 1);
  EXPECT_EQ(alerts.Lines[0],
            "? | This will reset your Preset. All settings will be lost. Are you sure? | "
            "OK / Cancel");
  EXPECT_EQ(alerts.shown[0].style, Alerts::Style::Warning);
  EXPECT_EQ(alerts.shown[0].window, main.get());
  EXPECT_EQ(preset->KeysTransport.at(1), edited);
  EXPECT_EQ(edited->OSCPath(), "/edited");
  EXPECT_TRUE(unit3->isChecked());

  alerts.answers = {0};  // OK
  page->BtnHamburgerMenuResetClick();
  // Even with an answer prepared, it arrives through the event queue, so the preset is untouched
  // until DrainEvents runs.
  EXPECT_EQ(preset->KeysTransport.at(1), edited) << "nothing before the answer";
  DrainEvents();
  // The reset replaces the key objects, so the table must hold the new ones; a table left with the
  // old list would edit keys that no longer belong to the preset.
  EXPECT_EQ(preset->KeysTransport.size(), page->tableKeys.size());
  ASSERT_FALSE(preset->KeysTransport.empty());
  EXPECT_EQ(page->tableKeys.front(), preset->KeysTransport.front())
      << "the table takes the new list";
  EXPECT_NE(preset->KeysTransport.at(1)->OSCPath(), "/edited");
  EXPECT_FALSE(unit3->isChecked());
  EXPECT_FALSE(transport->isChecked()) << "the transport button keeps its state";
  // The page shows the transport table although its button is not checked, so the button's state
  // does not tell which table is displayed.
  EXPECT_TRUE(page->currentlyDisplayedIsTransport);
}

// The question is about the preset on screen: when the surface switches to another one or goes
// before the user answers, the question goes unanswered and no preset is reset.
TEST_F(MainPageWindowsTest, TheResetQuestionGoesWithThePresetItAsksAbout) {
  // The order matters: the surface must still be attached to switch presets, so the case that
  // detaches it comes last.
  const struct {
    const char* what;
    std::function<void()> happen;
  } cases[] = {
      {"the surface switches preset", [this] { SurfaceSwitchesTo(4); }},
      {"the surface goes", [this] { sim->Detach(); }},
  };
  Connect();
  SurfaceSwitchesTo(3);
  ASSERT_TRUE(WaitFor([] { return Presets::CurrentPreset() == Presets::lsPresets().at(3); }));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Read anew in each round, because the first case moves the current preset. It is kept so the
    // checks look at the preset that was asked about, not the one active afterwards.
    const auto asked = Presets::CurrentPreset();
    ASSERT_NE(asked, nullptr);
    const auto edited = asked->KeysTransport.at(1);
    edited->SetOSCPath(QStringLiteral("/edited"));
    page->BtnHamburgerMenuResetClick();
    DrainEvents();
    ASSERT_FALSE(alerts.shown.empty());
    // The record may still hold the previous round's question, so the newest is found by its
    // position. No answer was prepared, so it stays open.
    const std::size_t question = alerts.shown.size() - 1;
    ASSERT_FALSE(alerts.shown[question].answered);

    c.happen();
    ASSERT_TRUE(WaitFor([&] { return alerts.shown[question].closed; }));
    EXPECT_EQ(asked->KeysTransport.at(1), edited);
    EXPECT_EQ(edited->OSCPath(), "/edited");
  }
}

// Chosen from the menu, the question comes up over the main window, which becomes the active
// window again as the menu closes: the question stays until it is answered or its preset goes.
TEST_F(MainPageWindowsTest, TheResetQuestionFromTheMenuStaysWhenTheMainWindowIsActiveAgain) {
  // These are real message boxes, since recorded alerts have no window that could lose the focus.
  // The guard below is destroyed before them, so the recorder is current again before they go.
  WidgetsAlerts boxes;
  Alerts::SetCurrent(&boxes);
  const auto recordAgain = qScopeGuard([this] { Alerts::SetCurrent(&alerts); });
  // Looks for visible boxes only, because one from an earlier round may linger hidden until it is
  // deleted. Returns null when none is showing.
  const auto questionBox = [this]() -> QMessageBox* {
    for (auto* box : main->findChildren<QMessageBox*>())
      if (box->isVisible()) return box;
    return nullptr;
  };
  const auto click = [](QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons())
      if (button->text() == text) QTest::mouseClick(button, Qt::LeftButton);
  };
  const struct {
    const char* what;
    std::function<void(QMessageBox*)> answer;
    // Whether the case should give the preset new keys; of the three, only OK does.
    bool resets;
  } cases[] = {
      {"Cancel", [&](QMessageBox* box) { click(box, QStringLiteral("Cancel")); }, false},
      {"OK", [&](QMessageBox* box) { click(box, QStringLiteral("OK")); }, true},
      {"the surface switches preset", [this](QMessageBox*) { SurfaceSwitchesTo(5); }, false},
  };
  Connect();
  SurfaceSwitchesTo(3);
  ASSERT_TRUE(WaitFor([] { return Presets::CurrentPreset() == Presets::lsPresets().at(3); }));
  ShowMain();
  auto* menu = page->findChild<QMenu*>(QStringLiteral("MenuHamburger"));
  auto* reset = page->findChild<QAction*>(QStringLiteral("BtnHamburgerMenuReset"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto asked = Presets::CurrentPreset();
    const auto edited = asked->KeysTransport.at(1);
    edited->SetOSCPath(QStringLiteral("/edited"));

    QTest::mouseClick(Outlet<QPushButton>("BtnHamburger"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
    // The item is clicked in the menu's own coordinates instead of being triggered, so the menu
    // closes as it does for a user and the focus changes that follow are part of the test.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(reset).center());
    ASSERT_TRUE(WaitFor([&] { return questionBox() != nullptr; }));
    const QPointer<QMessageBox> box = questionBox();
    EXPECT_EQ(box->informativeText(),
              "This will reset your Preset. All settings will be lost. Are you sure?");
    // What the platform reports as the main window has the focus back.
    emit qApp->focusWindowChanged(main->windowHandle());
    DrainEvents();
    ASSERT_TRUE(box && box->isVisible()) << "taken back as the main window became active";
    EXPECT_EQ(edited->OSCPath(), "/edited");

    c.answer(box);
    ASSERT_TRUE(WaitFor([&] { return box.isNull() || !box->isVisible(); }));
    DrainEvents();
    // Both comparisons follow resets: after OK the key is another object and its path is not
    // "/edited"; after Cancel or a switch both are as before.
    EXPECT_EQ(asked->KeysTransport.at(1) != edited, c.resets);
    EXPECT_EQ(asked->KeysTransport.at(1)->OSCPath() == "/edited", !c.resets);
    // Compared with the preset current now, which in the last case need not be the one asked
    // about.
    EXPECT_EQ(page->tableKeys, Presets::CurrentPreset()->KeysTransport);
  }
}

TEST_F(MainPageWindowsTest, ImportAndExportNeedTheSurfacesPreset) {
  device->SetCurrentPreset(nullptr);
  ScriptedPresetFileUi files;
  PresetFiles::SetUi(&files);
  page->BtnHamburgerMenuImportClick();
  page->BtnHamburgerMenuExportClick();
  // Without an active preset both handlers return before asking for a file, so no name was
  // suggested.
  EXPECT_TRUE(files.suggestedNames.isEmpty());

  device->SetCurrentPreset(device->lsPresets().at(3));
  const QString target = home.path() + QStringLiteral("/exported.qPonPres");
  files.saveAnswers = {target};
  page->BtnHamburgerMenuExportClick();
  EXPECT_TRUE(QFile::exists(target));

  Presets::SetCurrentPreset(Presets::lsPresets().at(3));
  // Slot 0 is edited and saved only to serve as the file to import. The path "/imported" then
  // shows that the file was read, and the shared key object shows that it went into slot 3 and the
  // table.
  Presets::lsPresets().at(0)->KeysTransport.at(1)->SetOSCPath(QStringLiteral("/imported"));
  PresetFiles::SavePresetXML(0, true);
  files.openAnswers = {PresetFiles::PresetsFolderPath + PresetFiles::PresetFileName(0)};
  page->BtnHamburgerMenuImportClick();
  ASSERT_FALSE(page->tableKeys.empty());
  EXPECT_EQ(page->tableKeys.at(1)->OSCPath(), "/imported");
  EXPECT_EQ(page->tableKeys.at(1), Presets::lsPresets().at(3)->KeysTransport.at(1));
}

TEST_F(MainPageWindowsTest, TheCloseButtonHidesAndWritesNothing) {
  Connect();
  device->SetCurrentPreset(device->lsPresets().at(1));
  Presets::lsPresets().at(1)->KeysTransport.at(1)->SetOSCPath(QStringLiteral("/unsaved"));
  ShowMain();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
  // The names alone would miss a file that was overwritten, so the time of the edited preset's
  // file is compared as well.
  const QStringList files = QDir(PresetFiles::PresetsFolderPath).entryList(QDir::Files);
  const QString file1 = PresetFiles::PresetsFolderPath + PresetFiles::PresetFileName(1);
  const QDateTime before = QFileInfo(file1).lastModified();
  TakeFrames();

  // The window system's close, as the close button sends it.
  main->windowHandle()->close();
  DrainEvents();
  // Hidden but not destroyed: the page remains the current one, so the window can be shown again.
  EXPECT_TRUE(main->isHidden());
  EXPECT_EQ(ViewControllerOrvane::CurrentPage, page);
  EXPECT_EQ(QDir(PresetFiles::PresetsFolderPath).entryList(QDir::Files), files);
  EXPECT_EQ(QFileInfo(file1).lastModified(), before);
  // Nothing of closing for good reaches the surface.
  const auto frames = TakeFrames();
  EXPECT_EQ(IndexOfCommand(frames, Bytes({0x20, 0x02})), -1);
  EXPECT_EQ(IndexOfCommand(frames, Bytes({0x0A, 0xB0, 0x03})), -1);
}

TEST_F(MainPageWindowsTest, ClosingForGoodTellsTheSurfaceResetsItAndSavesThePreset) {
  Connect();
  SetIsPontrelActive(true);
  ASSERT_TRUE(device->IsInPontrelMode());
  // The surface selects it: a preset set only on our side goes back to the surface's own with
  // its next status frame.
  device->SetActivePreset(1);
  ASSERT_TRUE(
      WaitFor([&] { return device->CurrentPreset() && device->CurrentPreset()->ID() == 1; }));
  Presets::lsPresets().at(1)->KeysTransport.at(1)->SetOSCPath(QStringLiteral("/saved at close"));
  ShowMain();
  // Leaves a dialog open so that the end of the test can check that closing for good takes it down
  // too.
  Click("BtnMisc");
  TakeFrames();

  page->windowWillClose();
  // Waits for the last of the three commands. Frames is used here so that the record is still
  // whole when TakeFrames fetches it.
  ASSERT_TRUE(WaitFor([&] {
    return IndexOfCommand(sim->Frames(), Bytes({0x0A, 0xB0, 0x03})) >= 0;
  }));
  const auto frames = TakeFrames();
  const int closing = IndexOfCommand(frames, Bytes({0x20, 0x02}));
  const int reset = IndexOfCommand(frames, Bytes({0x0A, 0xB2, 2}));
  const int off = IndexOfCommand(frames, Bytes({0x0A, 0xB0, 0x03, 1}));
  ASSERT_GE(closing, 0);
  // A missing command has position -1, so these comparisons fail for an absent reset or off as
  // well as for a wrong order.
  EXPECT_LT(closing, reset);
  EXPECT_LT(reset, off);
  QFile file(PresetFiles::PresetsFolderPath + PresetFiles::PresetFileName(1));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("/saved at close"));
  EXPECT_EQ(page->currentDialog(), nullptr);
}

TEST_F(MainPageWindowsTest, HamburgerMenuScreenshot) {
  ShowMain();
  // The call returns while the menu is open, which is what lets the test wait for it, count its
  // items and take the picture.
  page->BtnHamburgerClick();
  auto* menu = page->findChild<QMenu*>(QStringLiteral("MenuHamburger"));
  ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
  EXPECT_EQ(menu->actions().size(), 3);
  EXPECT_TRUE(SaveScreenshot(menu, QStringLiteral("ViewControllerOrvane-hamburger")));
  // Closes the popup before TearDown destroys the main window.
  menu->hide();
}

}  // namespace
