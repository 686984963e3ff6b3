#pragma once
// Named notifications with a QVariantMap payload, or a typed one (NotificationPayload),
// delivered synchronously on the posting thread in registration order. Observers may post, add
// or remove observers while a post is running; registration and posting may happen on different
// threads at once.
//
// A poster may give a notification a kind (one bit or more), and an observer may take only some
// kinds: it is called only when they meet. Kinds are the poster's to define; a notification
// without one reaches every observer, and an observer without a choice takes every kind.
//
// Removal waits for calls of the removed observers that are running on other threads, so the
// owner may be deleted as soon as removal returns. A call on the removing thread itself (an
// observer removing itself or another observer further up its own stack) is not waited for.
// Two observers that remove each other from two threads at once would wait for each other.

#include "NotificationPayload.h"

#include <QHash>
#include <QMetaObject>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <typeinfo>
#include <vector>

class QObject;

struct Notification {
  static constexpr std::uint64_t kAllKinds = ~std::uint64_t{0};

  QString name;
  QVariantMap userInfo;
  // A typed payload, posted instead of userInfo. It lives for the post only, unless `kept`
  // holds it.
  const NotificationPayload* payload = nullptr;
  std::uint64_t kind = kAllKinds;
  std::shared_ptr<const NotificationPayload> kept = nullptr;

  // userInfo, or the map the payload stands for.
  QVariantMap UserInfo() const { return payload != nullptr ? payload->UserInfo() : userInfo; }
  // The payload as T; null when there is none or it is another type.
  template <class T>
  const T* Payload() const {
    // The payload classes are final: comparing the types is enough, and cheaper than a cast.
    static_assert(std::is_final_v<T>);
    return payload != nullptr && typeid(*payload) == typeid(T) ? static_cast<const T*>(payload)
                                                               : nullptr;
  }
  // A copy that owns its payload, to be used after the post has returned.
  Notification Kept() const;
};

class NotificationCenter {
 private:
  struct Slot;

 public:
  using Observer = std::function<void(const Notification&)>;
  using Token = std::uint64_t;

  // The observers of one name, found once: the poster of a frequent notification keeps it and
  // posts through it without looking the name up each time. Valid as long as its center.
  class Channel {
   public:
    Channel() = default;

   private:
    friend class NotificationCenter;
    explicit Channel(const Slot* slot) : slot_(slot) {}
    const Slot* slot_ = nullptr;
  };

  NotificationCenter() = default;
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // The process-wide center that the device library and the application share.
  static NotificationCenter& Default();

  // owner groups observers so that RemoveObserversOf can drop all of them at once. The
  // observer is called only for notifications of the kinds it takes.
  Token AddObserver(const QString& name, Observer observer, const void* owner = nullptr,
                    std::uint64_t kinds = Notification::kAllKinds);
  // An observer bound to a QObject: it runs on the context's thread (at once when posted there,
  // else queued to its event loop with a copy that owns its payload), and is removed, with any
  // queued call dropped, when the context is destroyed. The context is also the owner for
  // RemoveObserversOf.
  Token AddObserver(const QString& name, QObject* context, Observer observer,
                    std::uint64_t kinds = Notification::kAllKinds);
  void RemoveObserver(Token token);
  void RemoveObserversOf(const void* owner);

  Channel ChannelOf(const QString& name);

  void Post(const QString& name, const QVariantMap& userInfo = {},
            std::uint64_t kind = Notification::kAllKinds) const;
  void Post(const Channel& channel, const QVariantMap& userInfo,
            std::uint64_t kind = Notification::kAllKinds) const;
  // The payload is the poster's and may live on its stack: observers read it during the call.
  void Post(const Channel& channel, const NotificationPayload& payload,
            std::uint64_t kind = Notification::kAllKinds) const;

  std::size_t ObserverCount(const QString& name) const;
  // True when an observer of the channel's name takes notifications of this kind: a poster can
  // leave out a notification nobody would be called for.
  bool Observes(const Channel& channel, std::uint64_t kind) const;

 private:
  struct Entry {
    Token token = 0;
    const void* owner = nullptr;
    std::uint64_t kinds = Notification::kAllKinds;
    Observer observer;
    QMetaObject::Connection contextConnection;  // the context's destroyed(), if any
    // A call counts itself in before it looks at `alive`, and removal clears `alive` before it
    // looks at the count (both sequentially consistent): either the call sees the removal and
    // returns, or the removal sees the call and waits for it. No lock on the way of a post.
    std::atomic<bool> alive{true};
    std::atomic<int> calls{0};            // calls in flight, on any thread
    std::atomic<int> removersWaiting{0};  // a call ending wakes only these
    std::mutex mutex;                     // for `idle`
    std::condition_variable idle;
  };
  using List = std::vector<std::shared_ptr<Entry>>;
  // One name's observers. Slots are never removed, so a Channel stays valid.
  struct Slot {
    explicit Slot(const QString& n) : name(n) {}
    const QString name;
    mutable std::mutex mutex;  // guards list
    std::shared_ptr<const List> list = std::make_shared<const List>();
    // The kinds the list's observers take, together: asked on every report a device sends or
    // receives, so read without the lock.
    std::atomic<std::uint64_t> kinds{0};
    // Under mutex: the list and its kinds change together.
    void SetList(std::shared_ptr<const List> newList);
  };

  // Copy-on-write lists: a post takes a snapshot under its slot's lock and calls outside it, so
  // an observer can re-enter the center without deadlock. Removal clears `alive`, which a post
  // checks before each call, then waits for the calls already running elsewhere.
  void RemoveIf(const std::function<bool(const Entry&)>& match);
  std::shared_ptr<Entry> Add(const QString& name, Observer observer, const void* owner,
                             std::uint64_t kinds, Token& token);
  // Null when nobody ever observed name.
  const Slot* FindSlot(const QString& name) const;
  static std::shared_ptr<const List> ListOf(const Slot& slot);
  static void Deliver(const Slot& slot, const Notification& notification);
  static void Call(Entry& entry, const Notification& notification);
  static void EndCall(Entry& entry);
  static void WaitForCallsElsewhere(Entry& entry);

  mutable std::mutex mutex_;  // guards slots_ (not the lists in them) and nextToken_
  QHash<QString, std::shared_ptr<Slot>> slots_;
  Token nextToken_ = 1;
};
