/*
 * Moves MQTT passwords between the presets in memory and the credential store. Set changes the
 * preset first and hands the store a callback, while LoadAll reads one entry after another before
 * it returns. Callbacks given to AfterLoading during that reading are queued and run at its end.
 */
#include "PresetPasswords.h"

#include "CredentialStore.h"
#include "Presets.h"
#include "PrintLine.h"

#include <utility>

QString PresetPasswords::Key(int presetId) {
  // ID 0 gives "Preset1MQTTPassword"; another form would no longer find entries already stored.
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
  loading_ = true;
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
  loading_ = false;
  // Taken out of the member first, so a callback that changes the queue cannot disturb this loop.
  for (const auto& then : std::exchange(waitingForLoad_, {}))
    then();
}

void PresetPasswords::AfterLoading(std::function<void()> then) {
  if (loading_) {
    waitingForLoad_.push_back(std::move(then));
  } else {
    then();
  }
}

void PresetPasswords::SayNotKept() {
  if (std::exchange(saidNotKept_, true)) return;
  PrintLine("No credential store answers: MQTT passwords are kept only until the program ends.");
}
