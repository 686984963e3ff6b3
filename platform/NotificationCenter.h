#pragma once
// Named notifications with a QVariantMap payload, delivered synchronously on the posting
// thread in registration order. Observers may post, add or remove observers while a post is
// running; registration and posting may happen on different threads at once.
//
// Removal waits for calls of the removed observers that are running on other threads, so the
// owner may be deleted as soon as removal returns. A call on the removing thread itself (an
// observer removing itself or another observer further up its own stack) is not waited for.
// Two observers that remove each other from two threads at once would wait for each other.

#include <QHash>
#include <QMetaObject>
#include <QString>
#include <QVariantMap>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QObject;

struct Notification {
  QString name;
  QVariantMap userInfo;
};

class NotificationCenter {
 public:
  using Observer = std::function<void(const Notification&)>;
  using Token = std::uint64_t;

  NotificationCenter() = default;
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // The process-wide center that the device library and the application share.
  static NotificationCenter& Default();

  // owner groups observers so that RemoveObserversOf can drop all of them at once.
  Token AddObserver(const QString& name, Observer observer, const void* owner = nullptr);
  // An observer bound to a QObject: it runs on the context's thread (at once when posted there,
  // else queued to its event loop), and is removed, with any queued call dropped, when the
  // context is destroyed. The context is also the owner for RemoveObserversOf.
  Token AddObserver(const QString& name, QObject* context, Observer observer);
  void RemoveObserver(Token token);
  void RemoveObserversOf(const void* owner);

  void Post(const QString& name, const QVariantMap& userInfo = {}) const;

  std::size_t ObserverCount(const QString& name) const;

 private:
  struct Entry {
    Token token = 0;
    const void* owner = nullptr;
    Observer observer;
    QMetaObject::Connection contextConnection;  // the context's destroyed(), if any
    std::mutex mutex;                           // guards the three below
    std::condition_variable idle;
    bool alive = true;
    std::vector<std::thread::id> running;  // one per call in flight
    int removersWaiting = 0;               // a call ending wakes only these
  };
  using List = std::vector<std::shared_ptr<Entry>>;

  // Copy-on-write lists: a post takes a snapshot under the lock and calls outside it, so an
  // observer can re-enter the center without deadlock. Removal clears `alive`, which a post
  // checks before each call, then waits for the calls already running elsewhere.
  void RemoveIf(const std::function<bool(const Entry&)>& match);
  static void Call(Entry& entry, const Notification& notification);
  static void WaitForCallsElsewhere(Entry& entry);

  mutable std::mutex mutex_;
  QHash<QString, std::shared_ptr<const List>> lists_;
  Token nextToken_ = 1;
};
