#pragma once
// Named notifications with a QVariantMap payload, delivered synchronously on the posting
// thread in registration order. Observers may post, add or remove observers while a post is
// running; registration and posting may happen on different threads at once.

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct Notification {
  QString name;
  QVariantMap userInfo;
};

class NotificationCenter {
 public:
  using Observer = std::function<void(const Notification&)>;
  using Token = std::uint64_t;

  NotificationCenter() = default;
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // The process-wide center that the device library and the application share.
  static NotificationCenter& Default();

  // owner groups observers so that RemoveObserversOf can drop all of them at once.
  Token AddObserver(const QString& name, Observer observer, const void* owner = nullptr);
  void RemoveObserver(Token token);
  void RemoveObserversOf(const void* owner);

  void Post(const QString& name, const QVariantMap& userInfo = {}) const;

  std::size_t ObserverCount(const QString& name) const;

 private:
  struct Entry {
    Token token;
    const void* owner;
    Observer observer;
    std::atomic<bool> alive{true};
  };
  using List = std::vector<std::shared_ptr<Entry>>;

  // Copy-on-write lists: a post takes a snapshot under the lock and calls outside it, so an
  // observer can re-enter the center without deadlock. Removal flips `alive`, which a running
  // post checks before each call.
  void RemoveIf(const std::function<bool(const Entry&)>& match);

  mutable std::mutex mutex_;
  QHash<QString, std::shared_ptr<const List>> lists_;
  Token nextToken_ = 1;
};
