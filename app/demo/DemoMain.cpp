// pontrel-demo: the application as it runs, with the simulated Orvane connected in Pontrel mode
// instead of a surface on USB, its settings and presets in a folder of its own, and a console on
// standard input that works the surface's controls. Not installed: the pontrel program holds no
// simulator.

#include "AppDelegate.h"
#include "CredentialStore.h"
#include "DemoConsole.h"
#include "DemoPreset.h"
#include "DemoSurface.h"
#include "DeviceMetaTypes.h"
#include "InMemoryCredentialStore.h"
#include "LargeBlocks.h"
#include "MainWindowControllerr.h"
#include "MediaKeyPoster.h"
#include "PresetFiles.h"
#include "Presets.h"
#include "PrintLine.h"
#include "ProgramArguments.h"
#include "QuitOnSignals.h"
#include "Translations.h"
#include "UserDefaults.h"
#include "WidgetsAlerts.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// A port option's value; nothing when the option is absent, -1 when it is no port.
int PortOption(const QCommandLineParser& parser, const QCommandLineOption& option) {
  if (!parser.isSet(option)) return 0;
  bool ok = false;
  const int port = parser.value(option).toInt(&ok);
  return ok && port >= 1 && port <= 65535 ? port : -1;
}

}  // namespace

int main(int argc, char** argv) {
  KeepLargeBlocksMapped();
  QCoreApplication::setOrganizationName(QStringLiteral("pontrel"));
  QCoreApplication::setApplicationName(QStringLiteral("pontrel"));
  QCoreApplication::setApplicationVersion(QStringLiteral(PONTREL_VERSION));
  ProgramArguments arguments(
      QStringLiteral(
          "The pontrel application with a simulated Orvane connected in Pontrel mode. Lines on "
          "standard input press "
          "keys, turn encoders and move faders (type help); lines starting \"surface:\" tell what "
          "the application sets on the surface. Settings and presets live in a temporary folder "
          "unless --data names one. It needs a graphical session; without a screen, run it under "
          "xvfb-run -a."),
      QStringLiteral("demo"));
  QCommandLineParser& parser = arguments.Parser();
  const QCommandLineOption data(QStringLiteral("data"),
                                QStringLiteral("Keeps settings and presets in <folder>."),
                                QStringLiteral("folder"));
  const QCommandLineOption oscSend(QStringLiteral("osc-send-port"),
                                   QStringLiteral("Preset 1 sends OSC to this port."),
                                   QStringLiteral("port"));
  const QCommandLineOption oscReceive(QStringLiteral("osc-receive-port"),
                                      QStringLiteral("Preset 1 listens for OSC on this port."),
                                      QStringLiteral("port"));
  const QCommandLineOption mqttPort(QStringLiteral("mqtt-port"),
                                    QStringLiteral("Preset 1's broker listens on this port."),
                                    QStringLiteral("port"));
  parser.addOptions({data, oscSend, oscReceive, mqttPort});
  if (const auto status = arguments.EndBeforeStart(argc, argv)) return *status;
  const int ports[] = {PortOption(parser, oscSend), PortOption(parser, oscReceive),
                       PortOption(parser, mqttPort)};
  for (const int port : ports) {
    if (port < 0) {
      std::fprintf(stderr, "pontrel-demo: a port is a number from 1 to 65535\n");
      return 1;
    }
  }

  // Before anything reads them: every file the demo writes (settings, presets, the autostart
  // entry of the options window) lands in its own folder.
  const QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/pontrel-demo-XXXXXX"));
  const QString home =
      parser.isSet(data) ? QDir(parser.value(data)).absolutePath() : temporary.path();
  if (!QDir().mkpath(home)) {
    std::fprintf(stderr, "pontrel-demo: cannot make the folder %s\n", qUtf8Printable(home));
    return 1;
  }
  qputenv("XDG_CONFIG_HOME", QDir(home).filePath(QStringLiteral("config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", QDir(home).filePath(QStringLiteral("data")).toLocal8Bit());

  QApplication app(argc, argv);
  if (const auto status = arguments.EndOnMistake(QCoreApplication::arguments())) return *status;
  InstallTranslations();
  PrintLine("demo: settings and presets in %s%s", qUtf8Printable(home),
            parser.isSet(data) ? "" : " (removed at the end; --data keeps them)");
  RegisterDeviceMetaTypes();
  const QuitOnSignals quitOnSignals;
  // The demo's passwords stay out of the desktop's secret store.
  InMemoryCredentialStore credentials;
  CredentialStore::SetCurrent(&credentials);
  SystemMediaKeyPoster().Open();
  WidgetsAlerts alerts(&AppDelegate::MainWindow);
  Alerts::SetCurrent(&alerts);

  DemoSurface surface;
  const bool firstRun = !QSettings().contains(UserDefaults::FirstTimeOpening);
  AppDelegate delegate;
  if (const auto preset = Presets::lsPresets().empty() ? nullptr : Presets::lsPresets().front()) {
    if (firstRun) DemoPreset::Apply(*preset);
    if (ports[0] != 0) preset->OSCSendPort = ports[0];
    if (ports[1] != 0) preset->OSCReceivePort = ports[1];
    if (ports[2] != 0) preset->MQTTPort = ports[2];
    PresetFiles::SavePresetXML(preset->ID, true);
  }
  MainWindowControllerr window;
  window.show();
  QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidBecomeActive);
  DemoConsole console(surface);
  const int status = app.exec();
  CredentialStore::SetCurrent(nullptr);
  return status;
}
