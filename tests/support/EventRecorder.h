#pragma once
// Records the notifications of chosen names from NotificationCenter::Default(), with the
// thread each arrived on, for assertions on order, payload and thread.

#include "NotificationCenter.h"

#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class EventRecorder {
 public:
  struct Event {
    QString name;
    QVariantMap userInfo;
    std::thread::id thread;
  };

  explicit EventRecorder(const QStringList& names);
  ~EventRecorder();
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  std::vector<Event> Events() const;
  std::vector<Event> Events(const QString& name) const;
  QStringList Names() const;
  std::size_t Count(const QString& name) const;
  void Clear();
  // Bounded wait (running the Qt event loop when called on the main thread) for n events.
  bool WaitForCount(const QString& name, std::size_t n,
                    std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Event> events_;
  std::vector<NotificationCenter::Token> tokens_;
};
