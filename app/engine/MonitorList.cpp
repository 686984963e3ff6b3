/*
 * Keeps entries in a vector for arrival order, and a hash from canonical address to vector
 * position for quick lookup. One mutex guards both, and they must change together: entries are
 * only appended or cleared as a whole, so a stored position stays right.
 */
#include "MonitorList.h"

namespace {

QString Canonical(const QString& address) {
  return address.normalized(QString::NormalizationForm_C);
}

}  // namespace

void MonitorList::Record(const QString& address, const std::optional<QString>& value,
                         TimePoint now) {
  // Normalising outside the lock keeps the other thread's wait short.
  const QString key = Canonical(address);
  std::lock_guard lock(mutex_);
  auto it = index_.constFind(key);
  std::size_t position = 0;
  if (it == index_.constEnd()) {
    position = elements_.size();
    // The entry keeps the spelling that arrived first; later compositions of the same text only
    // find it.
    elements_.emplace_back(address, now);
    index_.insert(key, position);
  } else {
    position = *it;
  }
  OSCElement& element = elements_[position];
  // No value leaves the previous text standing, while the activity time still moves on.
  if (value) element.SetValueString(*value);
  element.SetLastActivity(now);
}

void MonitorList::Clear() {
  std::lock_guard lock(mutex_);
  elements_.clear();
  index_.clear();
}

std::vector<OSCElement> MonitorList::Snapshot() const {
  std::lock_guard lock(mutex_);
  return elements_;
}

std::size_t MonitorList::Count() const {
  std::lock_guard lock(mutex_);
  return elements_.size();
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
