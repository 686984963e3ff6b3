#include "NotificationCenter.h"

NotificationCenter& NotificationCenter::Default() {
  static NotificationCenter center;
  return center;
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

void NotificationCenter::RemoveObserver(Token token) {
  RemoveIf([token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::RemoveObserversOf(const void* owner) {
  if (owner == nullptr) return;
  RemoveIf([owner](const Entry& e) { return e.owner == owner; });
}

void NotificationCenter::RemoveIf(const std::function<bool(const Entry&)>& match) {
  std::lock_guard lock(mutex_);
  for (auto it = lists_.begin(); it != lists_.end();) {
    auto list = std::make_shared<List>();
    bool changed = false;
    for (const auto& entry : **it) {
      if (match(*entry)) {
        entry->alive.store(false, std::memory_order_release);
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

void NotificationCenter::Post(const QString& name, const QVariantMap& userInfo) const {
  std::shared_ptr<const List> snapshot;
  {
    std::lock_guard lock(mutex_);
    auto it = lists_.constFind(name);
    if (it == lists_.constEnd()) return;
    snapshot = *it;
  }
  const Notification notification{name, userInfo};
  for (const auto& entry : *snapshot) {
    if (entry->alive.load(std::memory_order_acquire)) entry->observer(notification);
  }
}

std::size_t NotificationCenter::ObserverCount(const QString& name) const {
  std::lock_guard lock(mutex_);
  auto it = lists_.constFind(name);
  return it == lists_.constEnd() ? 0 : (*it)->size();
}
