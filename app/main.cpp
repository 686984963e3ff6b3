// The application's entry point: the delegate's start-up first, then the main window with its
// page, which brings up the surface; then the event loop until the tray menu's "Close".

#include "AppDelegate.h"
#include "DeviceMetaTypes.h"
#include "LargeBlocks.h"
#include "MainWindowControllerr.h"
#include "MediaKeyPoster.h"
#include "ProgramArguments.h"
#include "QuitOnSignals.h"
#include "SingleInstance.h"
#include "Translations.h"
#include "WidgetsAlerts.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
  KeepLargeBlocksMapped();
  QCoreApplication::setOrganizationName(QStringLiteral("pontrel"));
  QCoreApplication::setApplicationName(QStringLiteral("pontrel"));
  QCoreApplication::setApplicationVersion(QStringLiteral(PONTREL_VERSION));
  ProgramArguments arguments(
      QStringLiteral(
          "The desktop companion of the Orvane control surface: a tray application with one main "
          "window. It needs a graphical session; without a screen, run it under xvfb-run -a."),
      QStringLiteral("run"));
  if (const auto status = arguments.EndBeforeStart(argc, argv)) return *status;
  QApplication app(argc, argv);
  if (const auto status = arguments.EndOnMistake(QCoreApplication::arguments())) return *status;
  InstallTranslations();
  // A second instance would open the same surface and run its own handshake against this one.
  const SingleInstance instance(QStringLiteral("pontrel.lock"));
  if (!instance.IsFirst()) {
    std::printf("pontrel: another instance is already running (lock %s); this one ends\n",
                qUtf8Printable(instance.LockPath()));
    return 1;
  }
  RegisterDeviceMetaTypes();
  // A logout or Ctrl+C ends the program as "Close" does, saving what quitting saves.
  const QuitOnSignals quitOnSignals;

  // The desktop takes a moment to pick up a new virtual keyboard: made now, the first media key
  // pressed on the surface is not lost.
  SystemMediaKeyPoster().Open();

  // Every alert of the application is a message box over its window.
  WidgetsAlerts alerts(&AppDelegate::MainWindow);
  Alerts::SetCurrent(&alerts);

  // The presets are read once the window is on the screen: the window does not need them, and
  // they were most of the time to it.
  AppDelegate delegate(AppDelegate::PresetLoading::AfterFirstWindow);
  MainWindowControllerr window;
  window.show();
  delegate.LoadPresetsAfterFirstPaint(&window);
  // The launch activates the application once the event loop runs.
  QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidBecomeActive);
  return app.exec();
}
