#pragma once
// One preset slot of the surface: its number, default flag and name as the surface stores it
// (UTF-16 little-endian code units, padded with 0xFF to the slot's 60 bytes).

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <memory>
#include <optional>

class PresetElement {
 public:
  static constexpr int kNameCapacity = 60;

  PresetElement() = default;

  int ID() const { return ID_; }
  void SetID(int id) { ID_ = id; }
  int No() const { return ID_ + 1; }
  bool IsDefault() const { return _IsDefault; }
  void SetIsDefault(bool v) { _IsDefault = v; }
  // The decoded name: empty when the bytes hold no 0xFF pair after the first character; absent
  // when they are not valid UTF-16.
  std::optional<QString> Name() const;
  const QByteArray& EncodedName() const { return _EncodedName; }
  void SetEncodedName(const QByteArray& bytes) { _EncodedName = bytes; }
  // False, with nothing changed, when the encoded name would exceed 60 bytes.
  bool SetName(const QString& name);

 private:
  int ID_ = -1;
  bool _IsDefault = false;
  QByteArray _EncodedName;
};

using PresetElementPtr = std::shared_ptr<PresetElement>;
Q_DECLARE_METATYPE(PresetElementPtr)

// Whether a name fits a slot: empty, or at most 60 bytes as UTF-16.
bool IsValidPresetName(const QString& name);
// Strict UTF-16 little-endian decoding: unpaired surrogates give no value.
std::optional<QString> DecodeUtf16Le(const char* bytes, int size);
// Posts "mvk.EventKeyPresetNameChanged" without user info, on the calling thread.
void PostPresetNameChangedNow();
