// Talvex: the surface's preset slots, their names bank and the current preset.

#include "Talvex.h"

#include "MainThread.h"

namespace {
// Four 256-byte presets per shared 1024-byte bank.
constexpr std::uint8_t kPresetBank[15] = {18, 18, 18, 18, 19, 19, 19, 19,
                                          20, 20, 20, 20, 21, 21, 21};
// Indexed by preset id together with kPresetBank: id 5 lies in bank 19 at byte 256.
constexpr int kPresetOffset[15] = {0, 256, 512, 768, 0, 256, 768, 512,
                                   0, 256, 768, 512, 0, 256, 512};
constexpr int kPresetBlockSize = 256;
}  // namespace

// Ids equal list positions here. ApplyPresetNames goes by position and WritePresetNames by id, so
// the two must stay equal. Each name starts as a full-length run of zero bytes.
void Talvex::CreatePresetSlots() {
  lsPresets_.clear();
  for (int i = 0; i < PresetCount(); ++i) {
    auto slot = std::make_shared<PresetElement>();
    slot->SetID(i);
    slot->SetEncodedName(QByteArray(PresetElement::kNameCapacity, '\0'));
    lsPresets_.push_back(std::move(slot));
  }
}

// Hands out a shared pointer copied under the lock, so the preset stays alive for the caller even
// if another one is selected meanwhile. Null when none is selected.
PresetElementPtr Talvex::CurrentPreset() const {
  std::lock_guard lock(presetMutex_);
  return CurrentPreset_;
}

void Talvex::SetCurrentPreset(const PresetElementPtr& preset) {
  std::lock_guard lock(presetMutex_);
  CurrentPreset_ = preset;
}

PresetElementPtr Talvex::FindPreset(int id) const {
  for (const auto& p : lsPresets_) {
    if (p->ID() == id) return p;
  }
  return nullptr;
}

// Selecting the id that is already current does nothing and posts nothing. An id without a slot
// leaves no current preset, also without an event.
void Talvex::SelectCurrentPreset(int id) {
  AssertMainThread("Talvex::SelectCurrentPreset");
  if (auto current = CurrentPreset(); current && current->ID() == id) return;
  PresetElementPtr found = FindPreset(id);
  SetCurrentPreset(found);
  if (found) PostActivePresetChanged(found);
}

void Talvex::ApplyPresetNames(const QByteArray& bank) {
  AssertMainThread("Talvex::ApplyPresetNames");
  const int count = std::min<int>(PresetCount(), static_cast<int>(lsPresets_.size()));
  for (int i = 0; i < count; ++i) {
    // With a name length and start of 64 each, slot 2 is read from byte 192.
    const int offset = i * PresetNameLength() + PresetNameLengthStart();
    QByteArray name = lsPresets_[static_cast<std::size_t>(i)]->EncodedName();
    if (name.size() < PresetElement::kNameCapacity) name.resize(PresetElement::kNameCapacity);
    for (int j = 0; j < PresetElement::kNameCapacity; ++j) {
      // A bank too short for this geometry leaves the missing bytes as they were.
      if (offset + j < bank.size()) name[j] = bank[offset + j];
    }
    lsPresets_[static_cast<std::size_t>(i)]->SetEncodedName(name);
  }
  // Posted once, after the loop, so observers find all the names updated.
  PostPresetNameChangedNow();
}

// Builds the whole bank from zeros and the slot names, so every byte no name covers is written as
// 0. Name bytes that would fall outside the bank are dropped.
void Talvex::WritePresetNames() {
  PrepareBankWrite(FlashBankPresetNamesStart());
  QByteArray block(DataBankSize(), '\0');
  for (const auto& p : lsPresets_) {
    const int offset = p->ID() * PresetNameLength() + PresetNameLengthStart();
    const QByteArray& name = p->EncodedName();
    for (int j = 0; j < name.size(); ++j) {
      if (offset + j >= 0 && offset + j < block.size()) block[offset + j] = name[j];
    }
  }
  WriteDataBank(FlashBankPresetNamesStart(), block);
  // The length is given because the payload ends in a zero byte, which a plain C string conversion
  // would cut off.
  SendCommand(QByteArray("\x22\x41\x00", 3));
}

// Without a current preset, or with an id outside the table, this gives 18 and PresetOffsetOf
// gives 0; both use the same range test so that bank and offset belong together.
std::uint8_t Talvex::PresetBankOf() const {
  const auto current = CurrentPreset();
  const int id = current ? current->ID() : -1;
  return (id >= 0 && id < 15) ? kPresetBank[id] : 18;
}

int Talvex::PresetOffsetOf() const {
  const auto current = CurrentPreset();
  const int id = current ? current->ID() : -1;
  return (id >= 0 && id < 15) ? kPresetOffset[id] : 0;
}

// Cuts the current preset's 256 bytes out of its shared bank. Offset 512 needs at least 768 bytes;
// anything shorter gives an empty array, not a partial block.
QByteArray Talvex::PresetBlockOf(const QByteArray& bytes) const {
  const int offset = PresetOffsetOf();
  if (bytes.size() < offset + kPresetBlockSize) return QByteArray();
  return bytes.mid(offset, kPresetBlockSize);
}
