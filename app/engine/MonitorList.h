#pragma once
// The application-wide record of what arrived from the network: one entry per OSC address or
// MQTT topic, in order of first arrival. Written from the OSC receive thread and the main
// thread, read on the main thread. Callers post their events after Record returns, so no
// observer ever runs under the list's lock.

#include "OSCElement.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>
#include <vector>

class MonitorList {
 public:
  MonitorList() = default;
  MonitorList(const MonitorList&) = delete;
  MonitorList& operator=(const MonitorList&) = delete;

  // Finds or appends the entry of address under one holding of the lock, so two messages for a
  // new address on two threads make one entry; a value text replaces the entry's, and the
  // entry's last activity becomes now.
  void Record(const QString& address, const std::optional<QString>& value,
              TimePoint now = Clock::Current().Now());
  void Clear();
  // Copies of every entry, in list order, taken under the lock.
  std::vector<OSCElement> Snapshot() const;
  std::size_t Count() const;

 private:
  mutable std::mutex mutex_;
  std::vector<OSCElement> elements_;
  // Position of each entry by the NFC form of its address: the same text in another Unicode
  // composition is the same address, and a peer sending many addresses costs O(1) per message.
  QHash<QString, std::size_t> index_;
};

// The entries of a snapshot whose address equals address as Unicode text, in list order.
std::vector<OSCElement> FindMonitorElements(const std::vector<OSCElement>& entries,
                                            const QString& address);

// The one list of the application.
MonitorList& lsMonitorElements();
