#pragma once
// A credential store in memory, for tests: it keeps what is written, counts the writes, and can
// play a desktop without a Secret Service.

#include "CredentialStore.h"

#include <QHash>

class InMemoryCredentialStore final : public CredentialStore {
 public:
  Result Read(const QString& key, QString& secret) override {
    if (!available) return Result::Unavailable;
    const auto it = secrets.constFind(key);
    if (it == secrets.constEnd()) return Result::NotFound;
    secret = *it;
    return Result::Ok;
  }
  Result Write(const QString& key, const QString& secret) override {
    if (!available) return Result::Unavailable;
    ++writes;
    secrets.insert(key, secret);
    return Result::Ok;
  }
  Result Remove(const QString& key) override {
    if (!available) return Result::Unavailable;
    ++writes;
    secrets.remove(key);
    return Result::Ok;
  }

  QHash<QString, QString> secrets;
  int writes = 0;
  bool available = true;
};
