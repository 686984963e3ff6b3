// The application's entry point. Until the windows exist it runs headless: it opens the link to
// the surface, keeps it alive and prints every device notification it sees.

#include "BareOrvane.h"
#include "DeviceEvents.h"
#include "DeviceMetaTypes.h"
#include "IsPontrelHost.h"
#include "NotificationCenter.h"
#include "SingleInstance.h"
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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("pontrel"));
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
  for (const QString& name : names) {
    NotificationCenter::Default().AddObserver(
        name, [](const Notification& n) { Zeugs::DebugPrint(Describe(n)); });
  }
  BareOrvane device;
  device.ActivateDevice();
  return app.exec();
}
