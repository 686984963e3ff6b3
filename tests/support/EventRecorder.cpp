/*
 * Observers registered at construction append each notification to one list under a mutex, and the
 * queries copy from that list under the same mutex, so callers hold snapshots that later
 * notifications cannot change.
 */
#include "EventRecorder.h"

#include "WaitFor.h"

EventRecorder::EventRecorder(const QStringList& names) {
  for (const QString& name : names) {
    tokens_.push_back(
        NotificationCenter::Default().AddObserver(name, [this](const Notification& n) {
          std::lock_guard lock(mutex_);
          events_.push_back({n.name, n.UserInfo(), std::this_thread::get_id()});
        }));
  }
}

EventRecorder::~EventRecorder() {
  // The callbacks capture this, so they are unregistered before the list and mutex go away.
  for (auto token : tokens_)
    NotificationCenter::Default().RemoveObserver(token);
}

std::vector<EventRecorder::Event> EventRecorder::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<EventRecorder::Event> EventRecorder::Events(const QString& name) const {
  std::lock_guard lock(mutex_);
  std::vector<Event> out;
  for (const auto& e : events_) {
    if (e.name == name) out.push_back(e);
  }
  return out;
}

QStringList EventRecorder::Names() const {
  std::lock_guard lock(mutex_);
  QStringList out;
  for (const auto& e : events_)
    out << e.name;
  return out;
}

// Takes no lock itself: Events locks the non-recursive mutex.
std::size_t EventRecorder::Count(const QString& name) const { return Events(name).size(); }

void EventRecorder::Clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

bool EventRecorder::WaitForCount(const QString& name, std::size_t n,
                                 std::chrono::milliseconds timeout) const {
  // Events recorded before the call count too, back to the last Clear: with two already held, n =
  // 2 is met.
  return WaitFor([&] { return Count(name) >= n; }, timeout);
}
