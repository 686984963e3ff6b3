#include "DesktopWorkspace.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString kGio = QStringLiteral("gio");
// What Qt's own opening of addresses uses on a desktop without gio.
const QString kXdgOpen = QStringLiteral("xdg-open");
const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");

bool FileManagerAvailable(const QDBusConnection& bus) {
  const QDBusConnectionInterface* busInterface = bus.interface();
  if (busInterface == nullptr) return false;
  if (busInterface->isServiceRegistered(kFileManagerService).value()) return true;
  return busInterface->activatableServiceNames().value().contains(kFileManagerService);
}

}  // namespace

bool DesktopWorkspace::OpenUrl(const QUrl& url) {
  if (!url.isValid()) return false;
  if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) return false;
  const QString text = url.toString(QUrl::FullyEncoded);
  return QProcess::startDetached(kGio, {QStringLiteral("open"), text}) ||
         QProcess::startDetached(kXdgOpen, {text});
}

bool DesktopWorkspace::RevealPath(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return false;
  const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected() && FileManagerAvailable(bus)) {
    // A folder is opened on what it holds, as the manuals and a Start key's folder want to be.
    QDBusMessage call = QDBusMessage::createMethodCall(
        kFileManagerService, QStringLiteral("/org/freedesktop/FileManager1"), kFileManagerService,
        info.isDir() ? QStringLiteral("ShowFolders") : QStringLiteral("ShowItems"));
    call << QStringList{url.toString(QUrl::FullyEncoded)} << QString();
    if (bus.send(call)) return true;
  }
  const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
  return OpenUrl(QUrl::fromLocalFile(folder));
}

bool DesktopWorkspace::LaunchDesktopFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) return false;
  return QProcess::startDetached(kGio, {QStringLiteral("launch"), info.absoluteFilePath()});
}

std::optional<QString> DesktopWorkspace::FindDesktopFile(const QString& name) const {
  const QString found = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, name);
  if (found.isEmpty()) return std::nullopt;
  return found;
}

std::optional<QString> DesktopWorkspace::ApplicationsFolder() const {
  const QString folder = QStringLiteral("/Applications");
  if (!QFileInfo(folder).isDir()) return std::nullopt;
  return folder;
}
