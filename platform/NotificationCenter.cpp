/*
 * Keeps a list of observers for each name and calls them on the posting thread. A post finds its
 * slot by name or channel, takes a snapshot of the list and hands the notification to the entries
 * whose kinds match. Adding and removing build a new list and swap it in, so a post halfway
 * through the old one is undisturbed. An observer with a context is wrapped in a function that
 * runs it at once or queues it to the context's thread. Where both locks are held, the center's is
 * taken before the slot's.
 */
#include "NotificationCenter.h"

#include "PostToMain.h"

#include <QCoreApplication>

#include <QObject>
#include <QPointer>
#include <QThread>

#include <algorithm>

Notification Notification::Kept() const {
  Notification copy = *this;
  if (payload != nullptr && !kept) {
    // A copy that is already kept shares its clone, so keeping it again clones nothing. The
    // pointer must move to the clone, as the poster's payload ends with the post.
    copy.kept = payload->Clone();
    copy.payload = copy.kept.get();
  }
  return copy;
}

NotificationCenter& NotificationCenter::Default() {
  static NotificationCenter center;
  return center;
}

NotificationCenter::~NotificationCenter() {
  // A context outliving this center must not call back into it.
  std::lock_guard lock(mutex_);
  for (const auto& slot : std::as_const(slots_)) {
    for (const auto& entry : *ListOf(*slot))
      QObject::disconnect(entry->contextConnection);
  }
}

NotificationCenter::Channel NotificationCenter::ChannelOf(const QString& name) {
  std::lock_guard lock(mutex_);
  auto& slot = slots_[name];
  // Made even before anyone observes the name, so a channel fetched early reaches observers added
  // later.
  if (!slot) slot = std::make_shared<Slot>(name);
  return Channel(slot.get());
}

const NotificationCenter::Slot* NotificationCenter::FindSlot(const QString& name) const {
  std::lock_guard lock(mutex_);
  const auto it = slots_.constFind(name);
  return it == slots_.constEnd() ? nullptr : it->get();
}

void NotificationCenter::Slot::SetList(std::shared_ptr<const List> newList) {
  // Computed afresh, since a removal cannot simply clear its bits: with observers taking 1 and 3
  // the union is 3, and dropping the second must leave 1.
  std::uint64_t all = 0;
  for (const auto& entry : *newList)
    all |= entry->kinds;
  list = std::move(newList);
  kinds.store(all);
}

std::shared_ptr<const NotificationCenter::List> NotificationCenter::ListOf(const Slot& slot) {
  std::lock_guard lock(slot.mutex);
  return slot.list;
}

std::shared_ptr<NotificationCenter::Entry> NotificationCenter::Add(
    const QString& name, Observer observer, const void* owner, std::uint64_t kinds, Token& token) {
  auto entry = std::make_shared<Entry>();
  entry->owner = owner;
  entry->kinds = kinds;
  entry->observer = std::move(observer);
  std::lock_guard lock(mutex_);
  // Set before the entry enters the list, so removal by token can match it as soon as it is
  // visible.
  token = entry->token = nextToken_++;
  auto& slot = slots_[name];
  if (!slot) slot = std::make_shared<Slot>(name);
  std::lock_guard slotLock(slot->mutex);
  auto list = std::make_shared<List>(*slot->list);
  list->push_back(entry);
  slot->SetList(std::move(list));
  return entry;
}

NotificationCenter::Token NotificationCenter::AddObserver(const QString& name, Observer observer,
                                                          const void* owner, std::uint64_t kinds) {
  Token token = 0;
  Add(name, std::move(observer), owner, kinds, token);
  return token;
}

NotificationCenter::Token NotificationCenter::AddObserver(const QString& name, QObject* context,
                                                          Observer observer, std::uint64_t kinds) {
  // 0 is never a real token, as numbering starts at 1; removing it matches nothing.
  if (context == nullptr) return 0;
  QPointer<QObject> guard(context);
  // What a queued call runs, made once rather than for every post.
  auto guarded = std::make_shared<const Observer>([guard, observer](const Notification& n) {
    if (!guard.isNull()) observer(n);
  });
  auto deliver = [guard, observer = std::move(observer),
                  guarded = std::move(guarded)](const Notification& n) {
    // While this call is in flight, removal (from the context's destroyed()) waits for it, so
    // the context's memory stays valid here even when its destruction has begun.
    QObject* target = guard.data();
    if (target == nullptr) return;
    // Asked at each call, so a context moved to another thread is followed.
    if (target->thread() == QThread::currentThread()) {
      observer(n);
      return;
    }
    const QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && target->thread() == app->thread()) {
      // This queue knows nothing of the context, so the guard inside the wrapped observer is what
      // drops the call once the context is gone.
      PostToMain(guarded, n.Kept());  // a window's context: through the main thread's queue
    } else {
      auto call = [guarded, n = n.Kept()] { (*guarded)(n); };
      // Queued to the context: Qt drops the call with the context's pending events.
      QMetaObject::invokeMethod(target, std::move(call), Qt::QueuedConnection);
    }
  };
  Token token = 0;
  const auto entry = Add(name, std::move(deliver), context, kinds, token);
  auto connection =
      QObject::connect(context, &QObject::destroyed, [this, token] { RemoveObserver(token); });
  std::lock_guard lock(mutex_);
  // Written under the center's lock because removal reads it under the same lock.
  entry->contextConnection = connection;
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
    for (const auto& slot : std::as_const(slots_)) {
      std::lock_guard slotLock(slot->mutex);
      auto list = std::make_shared<List>();
      bool changed = false;
      for (const auto& entry : *slot->list) {
        if (match(*entry)) {
          entry->alive.store(false);
          QObject::disconnect(entry->contextConnection);
          // Holds the entry until the wait below is over, though its list may already be gone.
          removed.push_back(entry);
          changed = true;
        } else {
          list->push_back(entry);
        }
      }
      if (changed) slot->SetList(std::move(list));
    }
  }
  // Outside the center's lock: the calls waited for may use the center themselves.
  for (const auto& entry : removed)
    WaitForCallsElsewhere(*entry);
}

namespace {
// The observers being called on this thread, innermost last: a removal on this thread does not
// wait for those (they are further up its own stack).
thread_local std::vector<const void*> callsOnThisThread;
}  // namespace

void NotificationCenter::WaitForCallsElsewhere(Entry& entry) {
  // An observer nested twice on this thread that removes itself has own = 2. With one more call on
  // another thread the count is 3, and the wait ends when it falls to 2; waiting for 0 would never
  // end.
  const auto own =
      static_cast<int>(std::count(callsOnThisThread.begin(), callsOnThisThread.end(), &entry));
  std::unique_lock lock(entry.mutex);
  // Raised before the count is checked, while an ending call lowers the count before it looks
  // here: one of the two always notices the other.
  entry.removersWaiting.fetch_add(1);
  entry.idle.wait(lock, [&] { return entry.calls.load() <= own; });
  entry.removersWaiting.fetch_sub(1);
}

void NotificationCenter::EndCall(Entry& entry) {
  entry.calls.fetch_sub(1);
  if (entry.removersWaiting.load() > 0) {
    // Under the mutex, so the wake-up cannot fall between a remover's check and its wait.
    std::lock_guard lock(entry.mutex);
    entry.idle.notify_all();
  }
}

void NotificationCenter::Call(Entry& entry, const Notification& notification) {
  entry.calls.fetch_add(1);
  // Already counted in, so it must count itself out, or a remover would wait forever.
  if (!entry.alive.load()) return EndCall(entry);
  callsOnThisThread.push_back(&entry);
  // A destructor, so the count and this thread's stack are restored even when the observer throws.
  struct Done {
    Entry& entry;
    ~Done() {
      callsOnThisThread.pop_back();
      EndCall(entry);
    }
  } done{entry};
  entry.observer(notification);
}

void NotificationCenter::Post(const QString& name, const QVariantMap& userInfo,
                              std::uint64_t kind) const {
  // Unlike fetching a channel, posting to an unknown name creates no slot.
  if (const Slot* slot = FindSlot(name)) Post(Channel(slot), userInfo, kind);
}

void NotificationCenter::Post(const Channel& channel, const QVariantMap& userInfo,
                              std::uint64_t kind) const {
  // The channel must come from ChannelOf: a default-made one has no slot to read.
  Notification notification{channel.slot_->name, userInfo};
  notification.kind = kind;
  Deliver(*channel.slot_, notification);
}

void NotificationCenter::Post(const Channel& channel, const NotificationPayload& payload,
                              std::uint64_t kind) const {
  Notification notification{channel.slot_->name, {}};
  notification.payload = &payload;
  notification.kind = kind;
  Deliver(*channel.slot_, notification);
}

void NotificationCenter::Deliver(const Slot& slot, const Notification& notification) {
  // An observer added during this post is not in the snapshot and first hears the next one.
  const auto snapshot = ListOf(slot);
  for (const auto& entry : *snapshot) {
    // An observer taking 6 is called for kind 2 (6 & 2 = 2) but not for kind 1; a kind of 0
    // reaches nobody.
    if ((entry->kinds & notification.kind) != 0) Call(*entry, notification);
  }
}

std::size_t NotificationCenter::ObserverCount(const QString& name) const {
  const Slot* slot = FindSlot(name);
  return slot == nullptr ? 0 : ListOf(*slot)->size();
}

bool NotificationCenter::Observes(const Channel& channel, std::uint64_t kind) const {
  // A momentary answer, as observers may come or go right after the read.
  return (channel.slot_->kinds.load() & kind) != 0;
}
