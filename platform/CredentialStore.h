#pragma once
// The desktop's store for secrets, one secret per key. Writes and removals return at once and
// report later, from the event loop, so a window that saves a password never waits in a nested
// loop. The one blocking call is Read, which start-up makes once the main window is up. Real by
// default (the Secret Service through QtKeychain); tests install an InMemoryCredentialStore.
// Main thread only.

#include <QString>

#include <functional>

class QObject;

class CredentialStore {
 public:
  enum class Result {
    Ok,
    NotFound,
    // No store answers here (no Secret Service on the session bus, or it refused).
    Unavailable,
  };
  // How a write or removal ended; called on the main thread, never from inside the call that
  // started it, and only while its receiver lives (a call without a receiver is always told).
  using Done = std::function<void(Result)>;

  virtual ~CredentialStore() = default;
  // Blocks until the store answers or gives up; it may run a local event loop meanwhile, which
  // takes no user input but runs timers and posted work (the surface's reports among them).
  // For start-up only.
  virtual Result Read(const QString& key, QString& secret) = 0;
  // Writes in the order called.
  virtual void Write(const QString& key, const QString& secret, const QObject* receiver,
                     Done done) = 0;
  // Removing a key that holds nothing is Ok.
  virtual void Remove(const QString& key, const QObject* receiver, Done done) = 0;

  // The store in use; the desktop's unless SetCurrent installed another.
  static CredentialStore& Current();
  // nullptr restores the desktop's store. The installed store must outlive its use.
  static void SetCurrent(CredentialStore* store);
};
