/*
 * Turns the process list into compact JSON and back, and keeps it in QSettings under one key.
 * Decoding is strict: one bad entry rejects the whole text. Loading builds a new list and saving
 * only reads the one it is given, so neither refills the list behind lsDAWProcesses by itself.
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

// The range is tested before the cast, because converting a double outside int's range is
// undefined. 3.0 gives 3, while 3.5, 3e9 and the string "3" give nothing.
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

// Built on the first call; later calls return the same object, so a change through the reference
// is seen by all callers.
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
  // An empty array passes and gives an empty list, which is not the same as nullopt.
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

ProcessProgramList LoadDAWList() {
  const QVariant stored = QSettings().value(UserDefaults::DAWProcessPresetList);
  // A missing value, another type or undecodable text ends in the list with one default element; a
  // stored "[]" stays empty.
  if (stored.typeId() == QMetaType::QByteArray) {
    if (auto list = DecodeDAWList(stored.toByteArray())) return std::move(*list);
  }
  return {std::make_shared<ProcessProgramElement>()};
}

void SaveDAWList(const ProcessProgramList& list) {
  QSettings().setValue(UserDefaults::DAWProcessPresetList, EncodeDAWList(list));
}
