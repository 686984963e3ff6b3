#include "PresetPasswords.h"

#include "CredentialStore.h"
#include "Presets.h"
#include "PrintLine.h"

#include <utility>
#include <vector>

namespace {

bool loading = false;
std::vector<std::function<void()>>& WaitingForLoad() {
  static std::vector<std::function<void()>> waiting;
  return waiting;
}

// One line for the whole run: the user learns it once, and the log does not fill.
void SayNotKept() {
  static bool said = false;
  if (said) return;
  said = true;
  PrintLine("No credential store answers: MQTT passwords are kept only until the program ends.");
}

}  // namespace

QString PresetPasswords::Key(int presetId) {
  return QStringLiteral("Preset%1MQTTPassword").arg(presetId + 1);
}

void PresetPasswords::Set(PresetElementPontrel& preset, const QString& password) {
  preset.MQTTPassword = password;
  auto& store = CredentialStore::Current();
  // The answer reaches no object, so it needs no receiver to outlive.
  const auto done = [](CredentialStore::Result result) {
    if (result == CredentialStore::Result::Unavailable) SayNotKept();
  };
  if (password.isEmpty()) {
    store.Remove(Key(preset.ID), nullptr, done);
  } else {
    store.Write(Key(preset.ID), password, nullptr, done);
  }
}

void PresetPasswords::LoadAll() {
  loading = true;
  auto& store = CredentialStore::Current();
  for (const auto& preset : Presets::lsPresets()) {
    QString secret;
    const auto result = store.Read(Key(preset->ID), secret);
    if (result == CredentialStore::Result::Ok) preset->MQTTPassword = secret;
    if (result == CredentialStore::Result::Unavailable) {
      SayNotKept();
      break;
    }
  }
  loading = false;
  for (const auto& then : std::exchange(WaitingForLoad(), {}))
    then();
}

void PresetPasswords::AfterLoading(std::function<void()> then) {
  if (loading) {
    WaitingForLoad().push_back(std::move(then));
  } else {
    then();
  }
}
