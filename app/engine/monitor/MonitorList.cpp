#include "MonitorList.h"

#include <algorithm>

namespace {

QString Canonical(const QString& address) {
  return address.normalized(QString::NormalizationForm_C);
}

}  // namespace

void MonitorList::Record(const QString& address, const std::optional<QString>& value,
                         TimePoint now) {
  RecordWith(address, now, [&value](Element& element) {
    if (value) element.SetValueString(*value);
  });
}

void MonitorList::RecordAscii(const QString& address, std::string_view value, TimePoint now) {
  RecordWith(address, now, [value](Element& element) { element.SetValueAscii(value); });
}

template <typename SetValue>
void MonitorList::RecordWith(const QString& address, TimePoint now, const SetValue& setValue) {
  std::unique_lock lock(mutex_);
  // A feed repeats one address: compared with the last one, it is found again without being
  // normalised and hashed. Its entry is still there while its sequence number is.
  std::uint64_t sequence = lastSequence_;
  if (sequence == kNone || sequence < first_ || address != lastAddress_) {
    // Normalising outside the lock keeps the other thread's wait short.
    lock.unlock();
    QString key = Canonical(address);
    lock.lock();
    auto it = index_.constFind(key);
    if (it == index_.constEnd()) {
      if (slots_.size() >= kMaxEntries) RemoveOldest();
      sequence = first_ + slots_.size();
      index_.insert(key, sequence);
      slots_.push_back(Slot{OSCElement(address, now), std::move(key)});
      bytes_ += BytesOf(slots_.back());
    } else {
      sequence = *it;
    }
    lastAddress_ = address;
    lastSequence_ = sequence;
  }
  Slot& slot = At(sequence);
  bytes_ -= BytesOf(slot);
  setValue(slot.element);
  bytes_ += BytesOf(slot);
  slot.element.SetLastActivity(now);
  MarkChanged(sequence);
  // The entry of this message stays, so that whoever it is announced to finds it; it is at
  // most a datagram's or a publication's size.
  while (bytes_ > kMaxBytes && first_ != sequence)
    RemoveOldest();
}

void MonitorList::Clear() {
  std::lock_guard lock(mutex_);
  // The sequence numbers go on, so a viewer sees every row it holds as gone.
  first_ += slots_.size();
  slots_.clear();
  index_.clear();
  bytes_ = 0;
  newestChange_ = kNone;
  lastAddress_.clear();
  lastSequence_ = kNone;
}

std::vector<OSCElement> MonitorList::Snapshot() const {
  std::lock_guard lock(mutex_);
  std::vector<OSCElement> out;
  out.reserve(slots_.size());
  for (const Slot& slot : slots_)
    out.push_back(slot.element);
  return out;
}

std::size_t MonitorList::Count() const {
  std::lock_guard lock(mutex_);
  return slots_.size();
}

std::size_t MonitorList::Bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

MonitorList::Changes MonitorList::ChangesSince(Cursor& cursor) const {
  std::lock_guard lock(mutex_);
  const std::uint64_t end = first_ + slots_.size();
  Changes changes;
  // A viewer's rows never start after the list's: the list only ever drops its oldest.
  const std::uint64_t kept = std::clamp(first_, cursor.first, cursor.end);
  changes.removedFromTop = static_cast<std::size_t>(kept - cursor.first);
  for (std::uint64_t s = newestChange_; s != kNone && At(s).change > cursor.change;
       s = At(s).older) {
    if (s < cursor.end) changes.changed.emplace_back(s - first_, At(s).element);
  }
  const std::uint64_t firstNew = std::max(cursor.end, first_);
  changes.appended.reserve(static_cast<std::size_t>(end - firstNew));
  for (std::uint64_t s = firstNew; s < end; ++s)
    changes.appended.push_back(At(s).element);
  cursor = Cursor{first_, end, changes_};
  return changes;
}

void MonitorList::Unlink(std::uint64_t sequence) {
  Slot& slot = At(sequence);
  if (slot.older != kNone) At(slot.older).newer = slot.newer;
  if (slot.newer != kNone) {
    At(slot.newer).older = slot.older;
  } else if (newestChange_ == sequence) {
    newestChange_ = slot.older;
  }
  slot.older = slot.newer = kNone;
}

void MonitorList::MarkChanged(std::uint64_t sequence) {
  Unlink(sequence);
  Slot& slot = At(sequence);
  slot.change = ++changes_;
  slot.older = newestChange_;
  if (newestChange_ != kNone) At(newestChange_).newer = sequence;
  newestChange_ = sequence;
}

void MonitorList::RemoveOldest() {
  Unlink(first_);
  bytes_ -= BytesOf(slots_.front());
  index_.remove(slots_.front().key);
  slots_.pop_front();
  ++first_;
}

std::size_t MonitorList::BytesOf(const Slot& slot) {
  const OSCElement& e = slot.element;
  // Normalising shares the address's text when it changes nothing.
  const qsizetype key = slot.key.constData() == e.Address().constData() ? 0 : slot.key.size();
  return static_cast<std::size_t>(e.Address().size() + key + e.ValueString().size()) *
         sizeof(QChar);
}

std::vector<OSCElement> FindMonitorElements(const std::vector<OSCElement>& entries,
                                            const QString& address) {
  const QString key = Canonical(address);
  std::vector<OSCElement> found;
  for (const auto& entry : entries) {
    if (Canonical(entry.Address()) == key) found.push_back(entry);
  }
  return found;
}

MonitorList& lsMonitorElements() {
  static MonitorList list;
  return list;
}
