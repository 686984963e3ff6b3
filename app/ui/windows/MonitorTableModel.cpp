/*
 * Serves a private copy of the monitor list to a table view and turns its entries into cell text.
 * Reload fetches the changes relative to the cursor and applies them in a fixed order: rows
 * removed from the top, rows changed, rows appended. Each step is announced with the matching
 * model signal, and the view's queries are answered from the copy alone.
 */
#include "MonitorTableModel.h"

#include <QDateTime>

#include <algorithm>

QString MonitorTableModel::ColumnIdentifier(int column) {
  switch (column) {
    case TableColPath:
      return QStringLiteral("PathColumn");
    case TableColVal:
      return QStringLiteral("ValueColumn");
    case TableColLastActivity:
      return QStringLiteral("LastActivityColumn");
    default:
      return {};
  }
}

QString MonitorTableModel::TimeText(TimePoint time) {
  using namespace std::chrono;
  const auto sinceEpoch = time.time_since_epoch();
  // floor keeps the fraction non-negative for times before 1970 too.
  const auto whole = floor<seconds>(sinceEpoch);
  // Microseconds divided by 100 give the four digits: 0.123456 s is 123456 and yields 1234. For a
  // time 0.25 s before 1970 the whole second is -1 and the rest 0.75 s, which yields 7500.
  const auto tenThousandths = duration_cast<microseconds>(sinceEpoch - whole).count() / 100;
  const QDateTime local =
      QDateTime::fromSecsSinceEpoch(static_cast<qint64>(whole.count()), Qt::LocalTime);
  if (!local.isValid()) return {};
  // Padded with zeros to four digits, or 500 microseconds would read as .5 instead of .0005.
  return local.toString(QStringLiteral("HH:mm:ss")) + u'.' +
         QStringLiteral("%1").arg(tenThousandths, 4, 10, QLatin1Char('0'));
}

void MonitorTableModel::Reload(const MonitorList& list) {
  MonitorList::Changes changes = list.ChangesSince(cursor_);
  // Removals come first because the row numbers of the changed entries index the copy after its
  // top has been cut.
  if (changes.removedFromTop > 0) {
    // Qt wants the announcement before the rows go, and the last row is inclusive: three removed
    // rows are 0 to 2.
    beginRemoveRows({}, 0, static_cast<int>(changes.removedFromTop) - 1);
    entries_.erase(entries_.begin(),
                   entries_.begin() + static_cast<std::ptrdiff_t>(changes.removedFromTop));
    endRemoveRows();
  }
  if (!changes.changed.empty()) {
    // One signal for the span of the changed rows: the view repaints what of it is in sight.
    std::size_t top = entries_.size();
    // Top starts past the end and bottom at 0, so the first row sets both. Changes in rows 4 and 9
    // give the span 4 to 9, with the unchanged rows between them included.
    std::size_t bottom = 0;
    for (auto& [row, entry] : changes.changed) {
      entries_[row] = std::move(entry);
      top = std::min(top, row);
      bottom = std::max(bottom, row);
    }
    // The address of a row never changes.
    emit dataChanged(index(static_cast<int>(top), TableColVal),
                     index(static_cast<int>(bottom), TableColLastActivity));
  }
  if (!changes.appended.empty()) {
    // New rows start at the present size: with 10 rows, three appended ones are announced as 10 to
    // 12.
    const int first = static_cast<int>(entries_.size());
    beginInsertRows({}, first, first + static_cast<int>(changes.appended.size()) - 1);
    for (auto& entry : changes.appended)
      entries_.push_back(std::move(entry));
    endInsertRows();
  }
}

int MonitorTableModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a flat table have no rows beneath them.
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int MonitorTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant MonitorTableModel::data(const QModelIndex& index, int role) const {
  // EditRole gets the same text as DisplayRole, so an editor opened on an address starts with that
  // address. Other roles return an empty value, which leaves the view to its defaults.
  if (!index.isValid() || index.row() < 0 ||
      static_cast<std::size_t>(index.row()) >= entries_.size() ||
      (role != Qt::DisplayRole && role != Qt::EditRole)) {
    return {};
  }
  const OSCElement& entry = entries_[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
    case TableColPath:
      return entry.Address();
    case TableColVal:
      return entry.ValueString();
    case TableColLastActivity:
      return TimeText(entry.LastActivity());
    default:
      return {};
  }
}

QVariant MonitorTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    // The base class numbers the rows from 1 in the vertical header.
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  switch (section) {
    case TableColPath:
      //% "Path"
      return qtTrId("cPath");
    case TableColVal:
      //% "Value"
      return qtTrId("cValue");
    case TableColLastActivity:
      //% "Last activity"
      return qtTrId("cLastActivity");
    default:
      return {};
  }
}

Qt::ItemFlags MonitorTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags result = QAbstractTableModel::flags(index);
  if (index.isValid() && index.column() == TableColPath) result |= Qt::ItemIsEditable;
  return result;
}

// False tells the caller that the edit was not taken; the copy stays as it is and no change is
// signalled.
bool MonitorTableModel::setData(const QModelIndex&, const QVariant&, int) { return false; }
