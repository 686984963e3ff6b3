/*
 * Keeps the process-wide workstation list and converts it to and from the JSON bytes held in the
 * settings. Loading passes the stored value through a type check and the strict decoder, and a
 * failure in either yields one empty entry instead of an error. It returns a new list and leaves
 * the shared one untouched. Saving overwrites the stored value without looking at it, so
 * IsStandInForUnreadableDAWList has to be asked beforehand.
 */
#include "DAWList.h"

#include "UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <cmath>
#include <limits>

namespace {

const QString kPresetID = QStringLiteral("PresetID");
const QString kProcessName = QStringLiteral("ProcessName");

// JSON numbers arrive as doubles: 3.0 gives 3, while 3.5, 3000000000 and the string "3" give
// nothing. The range is tested before the cast, which would be undefined for a value int cannot
// hold.
std::optional<int> WholeNumber(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double d = value.toDouble();
  if (d != std::trunc(d) || d < std::numeric_limits<int>::min() ||
      d > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(d);
}

}  // namespace

ProcessProgramList& lsDAWProcesses() {
  static ProcessProgramList list;
  return list;
}

QByteArray EncodeDAWList(const ProcessProgramList& list) {
  QJsonArray array;
  for (const auto& entry : list) {
    // QJsonObject orders its members by name, which puts "PresetID" first.
    array.append(QJsonObject{{kPresetID, entry->PresetID}, {kProcessName, entry->ProcessName}});
  }
  return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<ProcessProgramList> DecodeDAWList(const QByteArray& json) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
  ProcessProgramList list;
  for (const QJsonValue& value : document.array()) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto presetID = WholeNumber(object.value(kPresetID));
    const QJsonValue name = object.value(kProcessName);
    if (!presetID || !name.isString()) return std::nullopt;
    auto entry = std::make_shared<ProcessProgramElement>();
    entry->PresetID = *presetID;
    entry->ProcessName = name.toString();
    list.push_back(std::move(entry));
  }
  return list;
}

namespace {

std::optional<ProcessProgramList> StoredDAWList(const QVariant& stored) {
  // A string is refused here, although toByteArray would convert it.
  if (stored.typeId() != QMetaType::QByteArray) return std::nullopt;
  return DecodeDAWList(stored.toByteArray());
}

}  // namespace

ProcessProgramList LoadDAWList() {
  if (auto list = StoredDAWList(QSettings().value(UserDefaults::DAWProcessPresetList)))
    return std::move(*list);
  return {std::make_shared<ProcessProgramElement>()};
}

bool IsStandInForUnreadableDAWList(const ProcessProgramList& list) {
  if (list.size() != 1 || list[0]->PresetID != -1 || !list[0]->ProcessName.isEmpty()) return false;
  const QVariant stored = QSettings().value(UserDefaults::DAWProcessPresetList);
  // With nothing stored the value is invalid and the answer is false, so a first save is not held
  // back.
  return stored.isValid() && !StoredDAWList(stored);
}

void SaveDAWList(const ProcessProgramList& list) {
  QSettings().setValue(UserDefaults::DAWProcessPresetList, EncodeDAWList(list));
}
