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
  Result Write(const QString& key, const QString& secret) override;
  Result Remove(const QString& key) override;

  // A store that has not answered by then counts as unavailable; an unlock prompt the user
  // leaves open must not hang the caller for ever.
  static constexpr std::chrono::seconds kTimeout{30};

 private:
  QString service_;
};
