#include "NotificationCenter.h"

#include "PostToMain.h"

#include <QCoreApplication>

#include <QObject>
#include <QPointer>
#include <QThread>

#include <algorithm>

NotificationCenter& NotificationCenter::Default() {
  static NotificationCenter center;
  return center;
}

NotificationCenter::~NotificationCenter() {
  // A context outliving this center must not call back into it.
  std::lock_guard lock(mutex_);
  for (const auto& list : std::as_const(lists_)) {
    for (const auto& entry : *list)
      QObject::disconnect(entry->contextConnection);
  }
}

NotificationCenter::Token NotificationCenter::AddObserver(const QString& name, Observer observer,
                                                          const void* owner) {
  auto entry = std::make_shared<Entry>();
  entry->owner = owner;
  entry->observer = std::move(observer);
  std::lock_guard lock(mutex_);
  entry->token = nextToken_++;
  auto list = std::make_shared<List>();
  if (auto it = lists_.constFind(name); it != lists_.constEnd()) *list = **it;
  list->push_back(std::move(entry));
  lists_.insert(name, std::move(list));
  return nextToken_ - 1;
}

NotificationCenter::Token NotificationCenter::AddObserver(const QString& name, QObject* context,
                                                          Observer observer) {
  if (context == nullptr) return 0;
  QPointer<QObject> guard(context);
  auto deliver = [guard, observer = std::move(observer)](const Notification& n) {
    // While this call is in flight, removal (from the context's destroyed()) waits for it, so
    // the context's memory stays valid here even when its destruction has begun.
    QObject* target = guard.data();
    if (target == nullptr) return;
    if (target->thread() == QThread::currentThread()) {
      observer(n);
      return;
    }
    auto call = [guard, observer, n] {
      if (!guard.isNull()) observer(n);
    };
    const QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && target->thread() == app->thread()) {
      PostToMain(std::move(call));  // a window's context: through the main thread's queue
    } else {
      // Queued to the context: Qt drops the call with the context's pending events.
      QMetaObject::invokeMethod(target, std::move(call), Qt::QueuedConnection);
    }
  };
  const Token token = AddObserver(name, std::move(deliver), context);
  auto connection =
      QObject::connect(context, &QObject::destroyed, [this, token] { RemoveObserver(token); });
  std::lock_guard lock(mutex_);
  for (const auto& list : std::as_const(lists_)) {
    for (const auto& entry : *list) {
      if (entry->token == token) entry->contextConnection = connection;
    }
  }
  return token;
}

void NotificationCenter::RemoveObserver(Token token) {
  RemoveIf([token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::RemoveObserversOf(const void* owner) {
  if (owner == nullptr) return;
  RemoveIf([owner](const Entry& e) { return e.owner == owner; });
}

void NotificationCenter::RemoveIf(const std::function<bool(const Entry&)>& match) {
  std::vector<std::shared_ptr<Entry>> removed;
  {
    std::lock_guard lock(mutex_);
    for (auto it = lists_.begin(); it != lists_.end();) {
      auto list = std::make_shared<List>();
      bool changed = false;
      for (const auto& entry : **it) {
        if (match(*entry)) {
          {
            std::lock_guard entryLock(entry->mutex);
            entry->alive = false;
          }
          QObject::disconnect(entry->contextConnection);
          removed.push_back(entry);
          changed = true;
        } else {
          list->push_back(entry);
        }
      }
      if (!changed) {
        ++it;
      } else if (list->empty()) {
        it = lists_.erase(it);
      } else {
        it.value() = std::move(list);
        ++it;
      }
    }
  }
  // Outside the center's lock: the calls waited for may use the center themselves.
  for (const auto& entry : removed)
    WaitForCallsElsewhere(*entry);
}

void NotificationCenter::WaitForCallsElsewhere(Entry& entry) {
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock lock(entry.mutex);
  ++entry.removersWaiting;
  entry.idle.wait(lock, [&] {
    return std::all_of(entry.running.begin(), entry.running.end(),
                       [&](std::thread::id id) { return id == self; });
  });
  --entry.removersWaiting;
}

void NotificationCenter::Call(Entry& entry, const Notification& notification) {
  const std::thread::id self = std::this_thread::get_id();
  {
    std::lock_guard lock(entry.mutex);
    if (!entry.alive) return;
    entry.running.push_back(self);
  }
  struct Done {
    Entry& entry;
    std::thread::id self;
    ~Done() {
      std::lock_guard lock(entry.mutex);
      entry.running.erase(std::find(entry.running.begin(), entry.running.end(), self));
      if (entry.removersWaiting > 0) entry.idle.notify_all();
    }
  } done{entry, self};
  entry.observer(notification);
}

void NotificationCenter::Post(const QString& name, const QVariantMap& userInfo) const {
  std::shared_ptr<const List> snapshot;
  {
    std::lock_guard lock(mutex_);
    auto it = lists_.constFind(name);
    if (it == lists_.constEnd()) return;
    snapshot = *it;
  }
  const Notification notification{name, userInfo};
  for (const auto& entry : *snapshot)
    Call(*entry, notification);
}

std::size_t NotificationCenter::ObserverCount(const QString& name) const {
  std::lock_guard lock(mutex_);
  auto it = lists_.constFind(name);
  return it == lists_.constEnd() ? 0 : (*it)->size();
}
