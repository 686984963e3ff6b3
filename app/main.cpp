// The application's entry point. Until the windows exist it runs headless: it opens the link to
// the surface, keeps it alive, runs the Pontrel engine and prints the device notifications it
// sees. While no surface is plugged in it says once that it waits and stays quiet: the
// watchdog's reconnect attempts are not printed.

#include "DeviceEvents.h"
#include "DeviceMetaTypes.h"
#include "IsPontrelHost.h"
#include "MediaKeyPoster.h"
#include "NotificationCenter.h"
#include "Orvane.h"
#include "PontrelEngine.h"
#include "SingleInstance.h"
#include "Translations.h"
#include "Zeugs.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

QString Describe(const Notification& n) {
  QStringList parts;
  for (auto it = n.userInfo.cbegin(); it != n.userInfo.cend(); ++it) {
    const QVariant& v = it.value();
    QString text = v.metaType().id() == QMetaType::QByteArray ? v.toByteArray().toHex(' ')
                   : v.canConvert<QString>()                  ? v.toString()
                                                              : QString::fromLatin1(v.typeName());
    parts << it.key() + u'=' + text;
  }
  return n.name + (parts.isEmpty() ? QString() : u' ' + parts.join(u' '));
}

void PrintWaiting() {
  std::printf("pontrel: waiting for the surface (USB %04x:%04x)\n", Orvane::kVendorId,
              Orvane::kProductId);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("pontrel"));
  InstallTranslations();
  // A second instance would open the same surface and run its own handshake against this one.
  const SingleInstance instance(QStringLiteral("pontrel.lock"));
  if (!instance.IsFirst()) {
    std::printf("pontrel: another instance is already running (lock %s); this one ends\n",
                qUtf8Printable(instance.LockPath()));
    return 1;
  }
  std::puts("pontrel: headless mode, printing the device events it sees (Ctrl+C ends it)");
  std::fflush(stdout);

  SetIsPontrelHost(true);
  RegisterDeviceMetaTypes();

  const QString names[] = {
      DeviceEvents::EventKeyDeviceAttached,
      DeviceEvents::EventKeyDeviceRemoved,
      DeviceEvents::EventKeyConnectionStateChanged,
      DeviceEvents::EventKeyMidiMessageReceived,
      DeviceEvents::EventKeyConnectedInUpdateMode,
      DeviceEvents::EventKeyDefaultPresetChanged,
      DeviceEvents::EventKeyActivePresetChanged,
      DeviceEvents::EventKeyActiveLayerChanged,
      DeviceEvents::EventKeyConnectedSlavesChanged,
      DeviceEvents::EventKeyPresetNameChanged,
      DeviceEvents::EventKeyCurrentPresetOptionsChanged,
      DeviceEvents::EventKeyBankRead,
      DeviceEvents::EventKeySpecialBankRead,
      DeviceEvents::deviceDisconnected,
  };
  Orvane device;
  for (const QString& name : names) {
    NotificationCenter::Default().AddObserver(name, [&device](const Notification& n) {
      if (n.name == DeviceEvents::EventKeyConnectionStateChanged && !device.IsAttached()) return;
      Zeugs::DebugPrint(Describe(n));
      if (n.name == DeviceEvents::EventKeyDeviceRemoved) PrintWaiting();
    });
  }
  // The engine acts once a Pontrel preset is current and Pontrel mode is on.
  PontrelEngine engine(&device);
  engine.AddDeviceObservers();
  engine.AddFeedbackObservers();
  // The desktop takes a moment to pick up a new virtual keyboard: made now, the first media key
  // pressed on the surface is not lost.
  SystemMediaKeyPoster().Open();

  PrintWaiting();
  device.ActivateDevice();
  return app.exec();
}
