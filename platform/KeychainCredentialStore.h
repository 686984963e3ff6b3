#pragma once
// The credential store over QtKeychain, which on Linux speaks to the Secret Service (GNOME
// Keyring, KWallet). Its insecure fallback, a plain-text settings file, stays off: without a
// Secret Service every call reports Unavailable.

#include "CredentialStore.h"

#include <chrono>

class KeychainCredentialStore final : public CredentialStore {
 public:
  explicit KeychainCredentialStore(QString service) : service_(std::move(service)) {}

  Result Read(const QString& key, QString& secret) override;
  void Write(const QString& key, const QString& secret, const QObject* receiver,
             Done done) override;
  void Remove(const QString& key, const QObject* receiver, Done done) override;

  // A read that has not been answered by then counts as unavailable; an unlock prompt the user
  // leaves open must not hang start-up for ever.
  static constexpr std::chrono::seconds kTimeout{30};

 private:
  QString service_;
};
