#pragma once
// The application-wide record of what arrived from the network: one entry per OSC address or
// MQTT topic, in order of first arrival, at most kMaxEntries of them holding at most kMaxBytes
// of text (a new address beyond either, or a longer value past kMaxBytes, pushes the oldest
// entries out). Written from the OSC receive thread and the main thread, read on the main
// thread. Callers post their events after Record returns, so no observer ever runs under the
// list's lock.

#include "OSCElement.h"
#include "StaticState.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class MonitorList {
 public:
  // A peer that sends a new address with every message would otherwise grow the list, and the
  // time to show it, without end.
  static constexpr std::size_t kMaxEntries = 10'000;
  // Addresses and values of up to 64 KB each would let the count alone hold over a gigabyte.
  static constexpr std::size_t kMaxBytes = std::size_t{16} << 20;

  // Where a viewer stands: the rows it holds and the last change it has seen. A default cursor
  // holds nothing.
  struct Cursor {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    std::uint64_t change = 0;
  };
  // What a viewer applies, in this order, to follow the list from its cursor on.
  struct Changes {
    // Its oldest rows that have left the list (pushed out or emptied).
    std::size_t removedFromTop = 0;
    // Rows it keeps whose value or time changed, by row after the removal, in no set order.
    std::vector<std::pair<std::size_t, OSCElement>> changed;
    // New rows at the end.
    std::vector<OSCElement> appended;
  };

  MonitorList() = default;
  MonitorList(const MonitorList&) = delete;
  MonitorList& operator=(const MonitorList&) = delete;

  // Finds or appends the entry of address under one holding of the lock, so two messages for a
  // new address on two threads make one entry; a value text replaces the entry's, and the
  // entry's last activity becomes now.
  void Record(const QString& address, const std::optional<QString>& value,
              TimePoint now = Clock::Current().Now());
  // The same for a value's text in ASCII (a number), copied into the entry's own text.
  void RecordAscii(const QString& address, std::string_view value,
                   TimePoint now = Clock::Current().Now());
  void Clear();
  // Copies of every entry, in list order, taken under the lock.
  std::vector<OSCElement> Snapshot() const;
  std::size_t Count() const;
  // The text the entries hold, as stored (UTF-16, an address's lookup key included when it is
  // not the address itself). At most kMaxBytes, except that the entry recorded last stays
  // whatever its size, so it can be over by that entry until the next record.
  std::size_t Bytes() const;
  // The changes since cursor, copying only the entries that changed, and the cursor moved on.
  Changes ChangesSince(Cursor& cursor) const;

 private:
  static constexpr std::uint64_t kNone = UINT64_MAX;

  struct Slot {
    OSCElement element;
    QString key;
    // The entry's place in the order of changes, by sequence number.
    std::uint64_t change = 0;
    std::uint64_t older = kNone;
    std::uint64_t newer = kNone;
  };

  // Record's work, with setValue(Element&) giving the entry its value text.
  template <typename SetValue>
  void RecordWith(const QString& address, TimePoint now, const SetValue& setValue);
  Slot& At(std::uint64_t sequence) { return slots_[sequence - first_]; }
  const Slot& At(std::uint64_t sequence) const { return slots_[sequence - first_]; }
  void Unlink(std::uint64_t sequence);
  void MarkChanged(std::uint64_t sequence);
  void RemoveOldest();
  static std::size_t BytesOf(const Slot& slot);

  mutable std::mutex mutex_;
  // Entries in list order; each has a sequence number that never changes: first_ for the front.
  std::deque<Slot> slots_;
  std::uint64_t first_ = 0;
  std::size_t bytes_ = 0;
  // Sequence number of each entry by the NFC form of its address: the same text in another
  // Unicode composition is the same address, and a peer sending many addresses costs O(1) per
  // message.
  QHash<QString, std::uint64_t> index_;
  // The entries from the least to the most recently changed, so that a viewer finds what changed
  // since it last looked by walking back from the newest, without looking at the rest.
  std::uint64_t newestChange_ = kNone;
  std::uint64_t changes_ = 0;
  // The address recorded last and its entry's sequence number.
  QString lastAddress_;
  std::uint64_t lastSequence_ = kNone;
};

// The entries of a snapshot whose address equals address as Unicode text, in list order.
std::vector<OSCElement> FindMonitorElements(const std::vector<OSCElement>& entries,
                                            const QString& address);

// The one list of the application.
MonitorList& lsMonitorElements();

// Empty, as at start, for StaticState::Reset().
inline const bool kMonitorListRegistered =
    StaticState::Register([] { lsMonitorElements().Clear(); });
