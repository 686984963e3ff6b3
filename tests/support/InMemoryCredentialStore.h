#pragma once
// A credential store in memory, for tests and pontrel-demo: it keeps what is written at once,
// counts the writes, reports from the event loop as a real store does, and can play a desktop
// without a Secret Service or a read held open, as a locked keyring holds it.

#include "CredentialStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

#include <functional>
#include <utility>

class InMemoryCredentialStore final : public CredentialStore {
 public:
  Result Read(const QString& key, QString& secret) override {
    if (duringNextRead) std::exchange(duringNextRead, {})();
    if (!available) return Result::Unavailable;
    const auto it = secrets.constFind(key);
    if (it == secrets.constEnd()) return Result::NotFound;
    secret = *it;
    return Result::Ok;
  }
  void Write(const QString& key, const QString& secret, const QObject* receiver,
             Done done) override {
    if (available) {
      ++writes;
      secrets.insert(key, secret);
    }
    Report(receiver, std::move(done));
  }
  void Remove(const QString& key, const QObject* receiver, Done done) override {
    if (available) {
      ++writes;
      secrets.remove(key);
    }
    Report(receiver, std::move(done));
  }

  QHash<QString, QString> secrets;
  int writes = 0;
  bool available = true;
  // Runs inside the next read before it answers, where a real store runs its local event loop.
  std::function<void()> duringNextRead;

 private:
  void Report(const QObject* receiver, Done done) {
    if (!done) return;
    const Result result = available ? Result::Ok : Result::Unavailable;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard = QPointer<const QObject>(receiver), hadReceiver = receiver != nullptr,
         done = std::move(done), result] {
          if (!hadReceiver || guard) done(result);
        },
        Qt::QueuedConnection);
  }
};
