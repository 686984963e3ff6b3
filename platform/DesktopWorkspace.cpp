#include "DesktopWorkspace.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <functional>
#include <optional>

namespace {

const QString kGio = QStringLiteral("gio");
// What Qt's own opening of addresses uses on a desktop without gio.
const QString kXdgOpen = QStringLiteral("xdg-open");
const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");

bool Open(const QUrl& url) {
  if (!url.isValid()) return false;
  if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) return false;
  const QString text = url.toString(QUrl::FullyEncoded);
  return QProcess::startDetached(kGio, {QStringLiteral("open"), text}) ||
         QProcess::startDetached(kXdgOpen, {text});
}

bool OpenFolderOf(const QFileInfo& info) {
  return Open(QUrl::fromLocalFile(info.isDir() ? info.absoluteFilePath() : info.absolutePath()));
}

// Hands the path to the file manager without waiting for its reply: one that hangs holds up
// nothing. Where the message cannot go, its folder is opened instead.
bool ShowInFileManager(const QFileInfo& info) {
  // A folder is opened on what it holds, as the manuals and a Start key's folder want to be.
  QDBusMessage call = QDBusMessage::createMethodCall(
      kFileManagerService, QStringLiteral("/org/freedesktop/FileManager1"), kFileManagerService,
      info.isDir() ? QStringLiteral("ShowFolders") : QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)}
       << QString();
  return QDBusConnection::sessionBus().send(call) || OpenFolderOf(info);
}

// then hears the bus's reply on the main thread once it came; nothing if the call failed.
template <typename T>
void WhenAnswered(const QDBusPendingCall& call, std::function<void(std::optional<T>)> then) {
  auto* watcher = new QDBusPendingCallWatcher(call);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [then = std::move(then)](QDBusPendingCallWatcher* w) {
                     w->deleteLater();
                     const QDBusPendingReply<T> reply = *w;
                     then(reply.isError() ? std::nullopt : std::optional<T>(reply.value()));
                   });
}

void AnswerLater(const Workspace::Done& answer, bool taken) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [answer, taken] { answer(taken); }, Qt::QueuedConnection);
}

}  // namespace

bool DesktopWorkspace::OpenUrl(const QUrl& url) { return Open(url); }

void DesktopWorkspace::RevealPath(const QString& path, const QObject* receiver, Done done) {
  const Done answer = [guard = QPointer<const QObject>(receiver), hadReceiver = receiver != nullptr,
                       done = std::move(done)](bool taken) {
    if (done && (!hadReceiver || guard)) done(taken);
  };
  const QFileInfo info(path);
  if (!info.exists()) return AnswerLater(answer, false);
  QDBusConnection bus = QDBusConnection::sessionBus();
  QDBusConnectionInterface* busInterface = bus.isConnected() ? bus.interface() : nullptr;
  if (busInterface == nullptr) return AnswerLater(answer, OpenFolderOf(info));
  // A file manager that runs, or that the bus can start. The bus answers these questions, but a
  // busy bus may take its time: the window goes on meanwhile.
  WhenAnswered<bool>(
      busInterface->asyncCall(QStringLiteral("NameHasOwner"), kFileManagerService),
      [info, answer](std::optional<bool> running) {
        if (running.value_or(false)) return answer(ShowInFileManager(info));
        QDBusConnectionInterface* busInterface = QDBusConnection::sessionBus().interface();
        if (busInterface == nullptr) return answer(OpenFolderOf(info));
        WhenAnswered<QStringList>(busInterface->asyncCall(QStringLiteral("ListActivatableNames")),
                                  [info, answer](std::optional<QStringList> names) {
                                    answer(names && names->contains(kFileManagerService)
                                               ? ShowInFileManager(info)
                                               : OpenFolderOf(info));
                                  });
      });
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
