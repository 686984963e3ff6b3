#pragma once
// The MQTT password of each Pontrel preset lives in the desktop's credential store, one entry a
// preset; the preset holds a copy in memory. Only the explicit setter writes the store, so a
// reset (which keeps both) or a preset file (which never carries a password) cannot erase a
// stored one. Without a credential store a password is kept in memory only, for as long as
// the program runs, and one line says so; the password itself is never printed.

#include "PresetElementPontrel.h"
#include "StaticState.h"

#include <QString>

#include <functional>
#include <vector>

class PresetPasswords {
 public:
  PresetPasswords() = delete;

  // The store's key of a preset.
  static QString Key(int presetId);
  // What the Connections window and a preset file carrying a password call: the preset's copy
  // at once, then the store, which answers later (an empty password removes the entry).
  static void Set(PresetElementPontrel& preset, const QString& password);
  // Reads the stored password of every preset of Presets::lsPresets into its copy; a preset with
  // no entry keeps its copy. Start-up calls it once, after the presets were loaded and once the
  // main window is up. It blocks on the store, whose read may run a local event loop meanwhile
  // (a locked keyring waits for the user) in which the surface's reports are still handled.
  static void LoadAll();
  // Runs then at once, or, while LoadAll is reading, once it has read every password, in the
  // order asked: for whatever must not use a password before it is back.
  static void AfterLoading(std::function<void()> then);

 private:
  // One line for the whole run: the user learns it once, and the log does not fill.
  static void SayNotKept();

  // Whether LoadAll is reading, and what waits for it to end.
  static inline bool loading_ = false;
  static inline std::vector<std::function<void()>> waitingForLoad_;
  static inline bool saidNotKept_ = false;
  // No read running, nothing waiting and nothing said, as at start, for StaticState::Reset().
  static inline const bool staticsRegistered_ = StaticState::Register([] {
    loading_ = false;
    waitingForLoad_.clear();
    saidNotKept_ = false;
  });
};
