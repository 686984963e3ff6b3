// The application's one look: start-up gives the main page's dark palette to every window, menu
// and alert, and the style frames text fields so that they show on it.

#include "AppDelegate.h"
#include "ApplicationLook.h"
#include "ApplicationStyle.h"
#include "KeyElementPontrel.h"
#include "MainWindowControllerr.h"
#include "Screenshot.h"
#include "ShellEnvironment.h"
#include "SurfaceSimulator.h"
#include "UserDefaults.h"
#include "ViewControllerOrvane.h"
#include "WaitFor.h"
#include "WinConnections.h"
#include "WinDisplay.h"
#include "WinElementOptions.h"
#include "WinHelp.h"
#include "WinMisc.h"
#include "WinMonitor.h"
#include "WinOptions.h"
#include "WinUpdateSoftware.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Qt::StringLiterals;

// Style, palette and update endpoint belong to the whole process and not to one test. SetUp
// therefore puts them into a known state, and TearDown leaves the endpoint as it was and the
// application's look applied.
class ApplicationLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().setValue(UserDefaults::FirstTimeOpening, 5);
    bus.InstallAsDefaultTransport();
    // The look a program has before its start-up: the desktop's light one.
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    // Without this light start, a dark palette left by an earlier test would let the checks pass
    // even if start-up did nothing.
    QApplication::setPalette(QApplication::style()->standardPalette());
    // Endpoint() returns a reference that can be written to, so the old value is kept for
    // TearDown.
    savedEndpoint = WinUpdateSoftware::Endpoint();
    // A closed port on this machine: the check fails at once and goes nowhere else.
    WinUpdateSoftware::Endpoint() = u"http://127.0.0.1:1"_s;
  }
  // The window goes before the delegate, the reverse of the order in which the test creates them.
  void TearDown() override {
    window.reset();
    delegate.reset();
    WinUpdateSoftware::Endpoint() = savedEndpoint;
    ApplicationLook::Apply();
  }

  ShellEnvironment env;
  SurfaceSimulator bus;
  std::unique_ptr<AppDelegate> delegate;
  std::unique_ptr<MainWindowControllerr> window;
  QString savedEndpoint;
};

TEST_F(ApplicationLookTest, StartUpGivesEveryWindowMenuAndAlertThePagesDarkLook) {
  // Confirms the light start, so that the dark page below can only come from what follows.
  ASSERT_GT(QApplication::palette().color(QPalette::Window).lightness(), 128);
  delegate = std::make_unique<AppDelegate>();
  window = std::make_unique<MainWindowControllerr>();
  window->show();
  auto* page = window->findChild<ViewControllerOrvane*>();
  ASSERT_NE(page, nullptr);
  EXPECT_NE(qobject_cast<ApplicationStyle*>(QApplication::style()), nullptr);
  // The page's palette is the reference for all widgets below, so the test holds no colour values
  // of its own.
  const QPalette look = page->palette();
  EXPECT_LT(look.color(QPalette::Window).lightness(), 64) << "the page is dark";

  const auto key = std::make_shared<KeyElementPontrel>();
  auto* alert = new QMessageBox(QMessageBox::Warning, u"?"_s,
                                u"This will reset your Preset. All settings will be lost."_s,
                                QMessageBox::Ok | QMessageBox::Cancel, window.get());
  // QPointer turns null when its widget is destroyed, which lets the last loop see which windows
  // are already gone.
  const std::pair<QString, QPointer<QWidget>> shown[] = {
      {u"WinConnections"_s, new WinConnections(window.get())},
      {u"WinOptions"_s, new WinOptions(window.get())},
      {u"WinDisplay"_s, new WinDisplay(window.get())},
      {u"WinMonitor"_s, new WinMonitor(window.get())},
      {u"WinMisc"_s, new WinMisc(window.get())},
      {u"WinHelp"_s, new WinHelp(window.get())},
      {u"WinUpdateSoftware"_s, new WinUpdateSoftware(window.get())},
      {u"WinElementOptions"_s, new WinElementOptions(key, window.get())},
      {u"Alert"_s, alert},
      {u"TrayMenu"_s, delegate->StatusMenu()},
  };
  for (const auto& [name, widget] : shown) {
    SCOPED_TRACE(name.toStdString());
    // show() returns at once, also for the alert, where exec() would wait for a click.
    widget->show();
    for (QPalette::ColorRole role :
         {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text, QPalette::Button,
          QPalette::ButtonText, QPalette::Highlight}) {
      EXPECT_EQ(widget->palette().color(role), look.color(role)) << role;
    }
  }
  // Lets pending layout and paint events run before the pictures are taken.
  DrainEvents();
  EXPECT_TRUE(SaveScreenshot(alert, u"Alert"_s));
  EXPECT_TRUE(SaveScreenshot(window.get(), u"MainWindow-started"_s));
  // Some windows end themselves when they close; the rest end here.
  for (const auto& [name, widget] : shown) {
    // The tray menu comes from the delegate and is left to it; deleting it here would pull it away
    // while the delegate still exists.
    if (widget && widget != delegate->StatusMenu()) delete widget.data();
  }
}

}  // namespace
