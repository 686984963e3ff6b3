// The toolbar's windows and the key table's options windows asked for again after the user
// minimised them or put them away, and the dialogs closed by a click or a key in the main window.

#include "CellViewMainTable.h"
#include "KeyTableView.h"
#include "MainPageFixture.h"
#include "Screenshot.h"
#include "WidgetsAlerts.h"
#include "WinElementOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ToolbarWindowsTest : public MainPageFixture {
 protected:
  // Fader 1 and Fader 2 as two rows of the key table, both sending OSC.
  KeyElementList ShowFaders() {
    KeyElementList faders;
    for (int n = 1; n <= 2; ++n) {
      auto fader = std::make_shared<KeyElementPontrel>();
      fader->ReadableName = QStringLiteral("Fader %1").arg(n);
      fader->ElementType = KeyElementType::Fader;
      fader->SetOperatingMode(KeyElementOperatingMode::OSC);
      fader->SetOSCPath(QStringLiteral("/fader/%1").arg(n));
      faders.push_back(fader);
    }
    page->ShowTableKeys(faders);
    page->SelectTableContent(0);
    DrainEvents();
    return faders;
  }
  // The options button of the row, as the user clicks it.
  void PressOptionsOf(int row) {
    auto* cell =
        qobject_cast<CellViewMainTable*>(Outlet<KeyTableView>("tableMain")->ViewAtRow(row));
    ASSERT_NE(cell, nullptr) << row;
    ClickInMain(cell->findChild<QPushButton*>(QStringLiteral("BtnOptionsOSC")));
  }
  // Makes the main window the active one, as the window manager does when the window in front
  // goes, and lets the event loop turn until nothing follows from it.
  void ActivateMain() {
    main->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == main->windowHandle(); }));
    DrainEvents();
  }
  // The user clicks on widget of the main window: press and release come to the main window as
  // the window system delivers them, and it hands them to the widget under the pointer.
  void ClickInMain(QWidget* widget) {
    ASSERT_TRUE(widget != nullptr && widget->isVisible());
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(main.get(), widget->rect().center()));
    DrainEvents();
  }
  // The alert a window shows over itself, while it is up.
  static QMessageBox* AlertOf(QWidget* window) {
    if (window == nullptr) return nullptr;
    for (auto* box : window->findChildren<QMessageBox*>())
      if (box->isVisible()) return box;
    return nullptr;
  }
  // The user types text into edit and saves, which the window refuses with an alert over itself.
  static void SaveRefused(QWidget* window, QLineEdit* edit, const char* text) {
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(text));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("BtnSave")), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return AlertOf(window) != nullptr; })) << "no alert";
    DrainEvents();
  }
  static void PortRefused(QWidget* connections) {
    connections->findChild<QCheckBox*>(QStringLiteral("ChkOSCEnabled"))->setChecked(true);
    SaveRefused(connections,
                connections->findChild<QLineEdit*>(QStringLiteral("TxBOSCReceivePort")), "70000");
  }
  static void ValueRefused(QWidget* options) {
    SaveRefused(options, options->findChild<QComboBox*>(QStringLiteral("CobValueMax"))->lineEdit(),
                "many");
  }
  // The window, or the alert it shows, has the keyboard.
  static bool InFront(QWidget* window) {
    QWindow* focus = QGuiApplication::focusWindow();
    QMessageBox* alert = AlertOf(window);
    return window != nullptr && focus != nullptr &&
           (focus == window->windowHandle() ||
            (alert != nullptr && focus == alert->windowHandle()));
  }
};

// Each press brings its window back in front of the others, ready for the keyboard, as the user
// left it.
TEST_F(ToolbarWindowsTest, AMinimisedWindowComesBackWhenItsButtonIsPressedAgain) {
  const struct {
    const char* button;
    std::function<QWidget*()> window;
  } cases[] = {
      {"BtnMonitor", [this] { return page->winMonitor.data(); }},
      {"BtnConnections", [this] { return page->winConnections.data(); }},
      {"BtnMisc", [this] { return page->winMisc.data(); }},
      {"BtnDisplay", [this] { return page->winDisplay.data(); }},
      {"BtnOptions", [this] { return page->winOptions.data(); }},
  };
  // The connections window closes itself without a preset to show.
  Presets::SetCurrentPreset(Presets::lsPresets().at(2));
  ShowMain();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    auto* button = Outlet<QPushButton>(c.button);
    button->click();
    DrainEvents();
    QPointer<QWidget> window = c.window();
    ASSERT_TRUE(window && window->isVisible());
    window->showMinimized();
    DrainEvents();
    ASSERT_TRUE(window->isMinimized());

    button->click();
    DrainEvents();
    window = c.window();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
    // The one dialog goes before the next button's; the monitor and options windows stay.
    page->CloseCurrentDialog();
    DrainEvents();
  }
}

// Minimising a window hands the focus to the main window; depending on the window manager the
// window reads as minimised before or after that. Either way it stays, also with an alert of its
// own up, and its button brings the same window back with what the user typed or ticked in it.
TEST_F(ToolbarWindowsTest, AMinimisedWindowKeepsItsEditsWhenTheMainWindowBecomesActive) {
  WidgetsAlerts boxes;
  Alerts::SetCurrent(&boxes);
  const auto recordAgain = qScopeGuard([this] { Alerts::SetCurrent(&alerts); });
  const auto type = [](const char* field, const char* text) {
    return [=](QWidget* window) {
      auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(field));
      ASSERT_NE(edit, nullptr) << field;
      edit->setFocus();
      QTest::keyClicks(edit, QString::fromLatin1(text));
    };
  };
  const auto holds = [](const char* field, const char* text) {
    return [=](QWidget* window) {
      auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(field));
      return edit != nullptr && edit->text().endsWith(QString::fromLatin1(text));
    };
  };
  const auto tick = [](QWidget* window) {
    window->findChild<QCheckBox*>(QStringLiteral("ChkStartMinimized"))->click();
  };
  const auto ticked = [](QWidget* window) {
    return window->findChild<QCheckBox*>(QStringLiteral("ChkStartMinimized"))->isChecked();
  };
  const auto click = [this](const char* button) {
    return [=, this] { Outlet<QPushButton>(button)->click(); };
  };
  const auto then = [](std::function<void(QWidget*)> first, void (*second)(QWidget*)) {
    return [=](QWidget* window) {
      first(window);
      second(window);
    };
  };
  const struct {
    const char* what;
    std::function<void()> press;
    std::function<QWidget*()> window;
    std::function<void(QWidget*)> edit;
    std::function<bool(QWidget*)> kept;
  } windows[] = {
      {"connections", click("BtnConnections"), [this] { return page->winConnections.data(); },
       type("TxBMQTTUser", "alice"), holds("TxBMQTTUser", "alice")},
      {"misc", click("BtnMisc"), [this] { return page->winMisc.data(); }, {}, {}},
      {"element options", [this] { PressOptionsOf(0); },
       [this] { return page->winElementOptions.data(); }, type("TxBReceiveAddress", "/in"),
       holds("TxBReceiveAddress", "/in")},
      {"connections with its alert up", click("BtnConnections"),
       [this] { return page->winConnections.data(); },
       then(type("TxBMQTTUser", "alice"), PortRefused), holds("TxBMQTTUser", "alice")},
      {"element options with its alert up", [this] { PressOptionsOf(0); },
       [this] { return page->winElementOptions.data(); },
       then(type("TxBReceiveAddress", "/in"), ValueRefused), holds("TxBReceiveAddress", "/in")},
      {"options", click("BtnOptions"), [this] { return page->winOptions.data(); }, tick, ticked},
      {"display", click("BtnDisplay"), [this] { return page->winDisplay.data(); },
       type("TxBLine1", "Hi"), holds("TxBLine1", "Hi")},
  };
  enum class Order { MinimisedFirst, FocusInTheSameTurn, FocusTurnsBefore, MinimisedLater };
  const struct {
    const char* what;
    Order order;
  } orders[] = {
      {"minimised, then the focus moves", Order::MinimisedFirst},
      {"the focus moves, then minimised", Order::FocusInTheSameTurn},
      // A loaded desktop tells of the minimise well after the main window became active.
      {"the focus moves, the event loop turns, then minimised", Order::FocusTurnsBefore},
      {"the focus moves, then minimised 300 ms later", Order::MinimisedLater},
  };
  // The display window lists the surface's displays; the connections window shows a preset.
  device->ResetDevice();
  Presets::SetCurrentPreset(Presets::lsPresets().at(2));
  ShowMain();
  ShowFaders();
  // Each trial on its own: one that fails ends, and the next starts afresh.
  const auto trial = [&](const auto& order, const auto& w) {
    SCOPED_TRACE(std::string(order.what) + ", " + w.what);
    w.press();
    const QPointer<QWidget> window = w.window();
    // A failed trial leaves nothing open for the next.
    const auto closeIt = qScopeGuard([&] {
      if (window) window->close();
      DrainEvents();
    });
    ASSERT_TRUE(window && window->isVisible());
    ASSERT_TRUE(WaitFor(
        [&] { return window && QGuiApplication::focusWindow() == window->windowHandle(); }));
    if (w.edit) w.edit(window);
    if (::testing::Test::HasFatalFailure()) return;

    switch (order.order) {
      case Order::MinimisedFirst:
        window->showMinimized();
        DrainEvents();
        ActivateMain();
        break;
      case Order::FocusInTheSameTurn: {
        // The window manager minimises the window as soon as the main window has the focus.
        auto minimise =
            QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [&](QWindow* focus) {
              if (focus == main->windowHandle() && window && window->isVisible())
                window->showMinimized();
            });
        const auto disconnect = qScopeGuard([&] { QObject::disconnect(minimise); });
        ActivateMain();
        break;
      }
      case Order::FocusTurnsBefore:
        ActivateMain();
        ASSERT_TRUE(window) << "closed as the main window became active";
        window->showMinimized();
        DrainEvents();
        break;
      case Order::MinimisedLater:
        ActivateMain();
        QTimer::singleShot(300, window, [&] { window->showMinimized(); });
        ASSERT_TRUE(WaitFor([&] { return window.isNull() || window->isMinimized(); }));
        break;
    }
    ASSERT_TRUE(window) << "closed as the main window became active";
    ASSERT_TRUE(window->isMinimized());
    // The user clicks about in the main window while the window is put away.
    ClickInMain(Outlet("LblActivePreset"));
    ClickInMain(Outlet("TxBSearch"));
    ASSERT_TRUE(window) << "closed by a click into the main window while minimised";
    ASSERT_TRUE(window->isMinimized());

    w.press();
    EXPECT_EQ(w.window(), window.data()) << "the same window";
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    if (w.kept) {
      EXPECT_TRUE(w.kept(window)) << "what was typed is still there";
    }
    if (order.order == Order::FocusTurnsBefore) {
      const QString name = QString::fromLatin1(w.what).replace(u' ', u'-');
      EXPECT_TRUE(SaveScreenshot(window, QStringLiteral("ToolbarWindows-back-") + name));
    }
    EXPECT_TRUE(WaitFor([&] { return InFront(window); }));

    // Back in view, a click into the main window closes a dialog; the options window is no
    // dialog and goes by its own close.
    const bool dialog = window == page->currentDialog();
    EXPECT_EQ(dialog, window != page->winOptions);
    const QPointer<QMessageBox> alert = AlertOf(window);
    ClickInMain(Outlet("LblActivePreset"));
    EXPECT_EQ(window.isNull() || window->isHidden(), dialog);
    EXPECT_TRUE(alert.isNull() || alert->isHidden());
    EXPECT_EQ(page->currentDialog(), nullptr);
  };
  for (const auto& order : orders) {
    for (const auto& w : windows)
      trial(order, w);
  }
}

// A click on a button of the main window closes the dialog in view as the button goes down, so
// the button's own window opens as it comes up, also one that opens only while no dialog is open.
TEST_F(ToolbarWindowsTest, AButtonClickedWhileAnotherDialogIsInViewOpensItsOwnWindow) {
  const auto button = [this](const char* name) { return [=, this] { ClickInMain(Outlet(name)); }; };
  const auto optionsOf = [this](int row) { return [=, this] { PressOptionsOf(row); }; };
  const auto field = [this](QPointer<QWidget> ViewControllerOrvane::*window) {
    return [=, this] { return (page->*window).data(); };
  };
  const struct {
    const char* what;
    std::function<void()> open;
    std::function<void()> click;
    std::function<QWidget*()> opened;
  } cases[] = {
      {"display, then connections", button("BtnDisplay"), button("BtnConnections"),
       field(&ViewControllerOrvane::winConnections)},
      {"connections, then misc", button("BtnConnections"), button("BtnMisc"),
       field(&ViewControllerOrvane::winMisc)},
      {"misc, then display", button("BtnMisc"), button("BtnDisplay"),
       field(&ViewControllerOrvane::winDisplay)},
      {"element options, then connections", optionsOf(0), button("BtnConnections"),
       field(&ViewControllerOrvane::winConnections)},
      {"connections, then a control's options", button("BtnConnections"), optionsOf(1),
       field(&ViewControllerOrvane::winElementOptions)},
      {"a control's options, then another control's", optionsOf(0), optionsOf(1),
       field(&ViewControllerOrvane::winElementOptions)},
  };
  device->ResetDevice();
  Presets::SetCurrentPreset(Presets::lsPresets().at(2));
  ShowMain();
  const KeyElementList faders = ShowFaders();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto closeAll = qScopeGuard([&] {
      page->CloseCurrentDialog();
      DrainEvents();
    });
    c.open();
    const QPointer<QWidget> first = page->currentDialog();
    if (!first || !first->isVisible() || first->isMinimized()) {
      ADD_FAILURE() << "the first dialog is not in view";
      continue;
    }

    c.click();
    EXPECT_TRUE(first.isNull() || first->isHidden()) << "the dialog in view closed";
    const QPointer<QWidget> opened = c.opened();
    EXPECT_TRUE(opened && opened != first) << "a new window opened";
    EXPECT_EQ(page->currentDialog(), opened.data());
    EXPECT_TRUE(opened && opened->isVisible());
    if (auto* options = dynamic_cast<WinElementOptions*>(opened.data())) {
      EXPECT_EQ(options->CurrentElement, faders[1]) << "the clicked control's";
    }
  }
}

// Its own alert up, a dialog is still the one in view: a click into the main window closes both
// without saving, and the main window answers the next click.
TEST_F(ToolbarWindowsTest, AClickIntoTheMainWindowClosesADialogAndItsAlert) {
  WidgetsAlerts boxes;
  Alerts::SetCurrent(&boxes);
  const auto recordAgain = qScopeGuard([this] { Alerts::SetCurrent(&alerts); });
  const struct {
    const char* what;
    std::function<void()> open;
    void (*refuse)(QWidget*);
  } cases[] = {
      {"connections, a port past 65535", [this] { ClickInMain(Outlet("BtnConnections")); },
       PortRefused},
      {"element options, a maximum that is no number", [this] { PressOptionsOf(0); }, ValueRefused},
  };
  Presets::SetCurrentPreset(Presets::lsPresets().at(2));
  const auto receivePort = Presets::CurrentPreset()->OSCReceivePort;
  ShowMain();
  const KeyElementList faders = ShowFaders();
  const double max = faders[0]->ValueMax;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    const QPointer<QWidget> dialog = page->currentDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == dialog->windowHandle(); }));
    c.refuse(dialog);
    const QPointer<QMessageBox> alert = AlertOf(dialog);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal) << "the dialog waits for its alert";
    ActivateMain();
    ASSERT_TRUE(dialog && alert && alert->isVisible()) << "closed as the main window became active";

    // On a desktop a press goes to the window system's window under the pointer: no widget of
    // the main window may have one of its own.
    EXPECT_EQ(page->windowHandle(), nullptr);
    ClickInMain(Outlet("TxBSearch"));
    EXPECT_TRUE(dialog.isNull() || dialog->isHidden());
    EXPECT_TRUE(alert.isNull() || alert->isHidden());
    EXPECT_EQ(page->currentDialog(), nullptr);

    ClickInMain(Outlet("BtnMonitor"));
    EXPECT_TRUE(page->winMonitor && page->winMonitor->isVisible()) << "the main window answers";
    if (page->winMonitor) page->winMonitor->close();
    DrainEvents();
  }
  EXPECT_EQ(Presets::CurrentPreset()->OSCReceivePort, receivePort);
  EXPECT_EQ(faders[0]->ValueMax, max);
}

// A key pressed in the main window is the user's act there as much as a click: the dialog in view
// closes before the key acts, so Space on the Misc button, reached by Tab, opens that window, and
// a shortcut of the main window finds no dialog open. A key that only modifies others closes
// nothing: Alt goes down in the main window as Alt+Tab leaves it for the dialog.
TEST_F(ToolbarWindowsTest, AKeyInTheMainWindowClosesTheDialogInViewBeforeTheKeyActs) {
  const auto button = [this](const char* name) { return [=, this] { ClickInMain(Outlet(name)); }; };
  const struct {
    const char* what;
    std::function<void()> open;
  } dialogs[] = {
      {"connections", button("BtnConnections")},
      {"display", button("BtnDisplay")},
      {"element options", [this] { PressOptionsOf(0); }},
      {"misc, whose own button makes a fresh one", button("BtnMisc")},
  };
  bool shortcutFoundADialog = false;
  int shortcuts = 0;
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), main.get());
  QObject::connect(help, &QShortcut::activated, [&] {
    ++shortcuts;
    shortcutFoundADialog = page->currentDialog() != nullptr;
  });
  device->ResetDevice();
  Presets::SetCurrentPreset(Presets::lsPresets().at(2));
  ShowMain();
  ShowFaders();
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.what);
    const auto closeAll = qScopeGuard([&] {
      page->CloseCurrentDialog();
      DrainEvents();
    });
    d.open();
    const QPointer<QWidget> dialog = page->currentDialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == dialog->windowHandle(); }));
    ActivateMain();
    Outlet("BtnMisc")->setFocus(Qt::TabFocusReason);
    for (const Qt::Key modifier : {Qt::Key_Alt, Qt::Key_Shift, Qt::Key_Control, Qt::Key_Meta}) {
      QTest::keyClick(main->windowHandle(), modifier);
      DrainEvents();
      ASSERT_TRUE(dialog && dialog->isVisible()) << "closed by a modifier alone: " << modifier;
    }

    QTest::keyClick(main->windowHandle(), Qt::Key_Space);
    DrainEvents();
    EXPECT_TRUE(dialog.isNull() || dialog->isHidden()) << "the dialog in view closed";
    EXPECT_TRUE(page->winMisc && page->winMisc != dialog && page->winMisc->isVisible());
    EXPECT_EQ(page->currentDialog(), page->winMisc.data());

    ASSERT_TRUE(WaitFor([&] { return page->winMisc && InFront(page->winMisc); }));
    ActivateMain();
    const int before = shortcuts;
    QTest::keyClick(main->windowHandle(), Qt::Key_F1);
    DrainEvents();
    EXPECT_EQ(shortcuts, before + 1);
    EXPECT_FALSE(shortcutFoundADialog);
    EXPECT_EQ(page->currentDialog(), nullptr);
  }
}

// Every row's options window names no control: with Fader 1's put away, Fader 2's button must not
// bring it back for Fader 2's values, and a Save in whatever window stands in front leaves
// Fader 1 as it was.
TEST_F(ToolbarWindowsTest, AnotherControlsOptionsButtonNeverBringsBackTheFirstControlsWindow) {
  ShowMain();
  const KeyElementList faders = ShowFaders();
  const KeyElementPontrelPtr fader1 = faders[0];
  const double max1 = fader1->ValueMax;
  const QString receive1 = fader1->OSCPathReceive();

  PressOptionsOf(0);
  const QPointer<WinElementOptions> first = dynamic_cast<WinElementOptions*>(page->currentDialog());
  ASSERT_TRUE(first);
  ASSERT_EQ(first->CurrentElement, fader1);
  QTest::keyClicks(first->findChild<QLineEdit*>(QStringLiteral("TxBReceiveAddress")), "/one");
  first->showMinimized();
  DrainEvents();

  PressOptionsOf(1);
  // The user types Fader 2's values into the window in front, if any, and saves.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* front = dynamic_cast<WinElementOptions*>(top);
    if (front == nullptr || !front->isVisible() || front->isMinimized()) continue;
    auto* address = front->findChild<QLineEdit*>(QStringLiteral("TxBReceiveAddress"));
    address->clear();
    QTest::keyClicks(address, "/two/in");
    front->findChild<QComboBox*>(QStringLiteral("CobValueMax"))->setCurrentText("100");
    QTest::mouseClick(front->findChild<QPushButton*>(QStringLiteral("BtnSave")), Qt::LeftButton);
    DrainEvents();
  }
  EXPECT_EQ(fader1->OSCPathReceive(), receive1);
  EXPECT_EQ(fader1->ValueMax, max1);

  // Its own button brings Fader 1's window back, with what was typed into it.
  ASSERT_TRUE(first);
  PressOptionsOf(0);
  EXPECT_FALSE(first->isMinimized());
  EXPECT_EQ(page->currentDialog(), first.data());
  EXPECT_TRUE(
      first->findChild<QLineEdit*>(QStringLiteral("TxBReceiveAddress"))->text().endsWith("/one"));
}

}  // namespace
