// The application as it starts for a user, with the simulated surface plugged in instead of a
// USB one: the delegate's start-up, the main window with its page, the event loop. The idle
// benchmark measures it beside the real program, which finds no surface here.

#include "AppDelegate.h"
#include "DeviceMetaTypes.h"
#include "FirmwareModel.h"
#include "MainWindowControllerr.h"
#include "SurfaceSimulator.h"
#include "Translations.h"

#include <QApplication>
#include <QTimer>

#include <memory>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("pontrel"));
  QCoreApplication::setApplicationName(QStringLiteral("pontrel"));
  InstallTranslations();
  RegisterDeviceMetaTypes();

  SurfaceSimulator surface;
  surface.SetResponder(std::make_shared<FirmwareModel>());
  surface.InstallAsDefaultTransport();
  surface.Attach();

  AppDelegate delegate;
  MainWindowControllerr window;
  window.show();
  QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidBecomeActive);
  return app.exec();
}
