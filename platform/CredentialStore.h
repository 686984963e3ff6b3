#pragma once
// The desktop's store for secrets, one secret per key. Synchronous: a call returns when the
// store has answered. Real by default (the Secret Service through QtKeychain); tests install an
// InMemoryCredentialStore. Main thread only.

#include <QString>

class CredentialStore {
 public:
  enum class Result {
    Ok,
    NotFound,
    // No store answers here (no Secret Service on the session bus, or it refused).
    Unavailable,
  };

  virtual ~CredentialStore() = default;
  virtual Result Read(const QString& key, QString& secret) = 0;
  virtual Result Write(const QString& key, const QString& secret) = 0;
  // Removing a key that holds nothing is Ok.
  virtual Result Remove(const QString& key) = 0;

  // The store in use; the desktop's unless SetCurrent installed another.
  static CredentialStore& Current();
  // nullptr restores the desktop's store. The installed store must outlive its use.
  static void SetCurrent(CredentialStore* store);
};
