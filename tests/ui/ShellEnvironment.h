#pragma once
// A fresh user for the application shell: settings, autostart and data folders of its own (the
// XDG folders point there), no presets in memory, an in-memory credential store, Pontrel mode off
// and no device. Everything is put back when it goes.

#include "CredentialStore.h"
#include "DAWList.h"
#include "InMemoryCredentialStore.h"
#include "IsPontrelActive.h"
#include "PresetFiles.h"
#include "Presets.h"
#include "Shared.h"
#include "StaticState.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class ShellEnvironment {
 public:
  ShellEnvironment() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
    previousDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit());
    // The session's autostart folder lies there too.
    previousConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    StaticState::Reset();
    CredentialStore::SetCurrent(&credentials);
  }
  ~ShellEnvironment() {
    StaticState::Reset();
    CredentialStore::SetCurrent(nullptr);
    qputenv("XDG_DATA_HOME", previousDataHome_);
    qputenv("XDG_CONFIG_HOME", previousConfigHome_);
  }
  ShellEnvironment(const ShellEnvironment&) = delete;
  ShellEnvironment& operator=(const ShellEnvironment&) = delete;

  // Where start-up keeps the presets of this user.
  QString PresetsFolder() const {
    return QDir(data_.path())
        .filePath(PresetFiles::PresetsFolderName(QCoreApplication::applicationName()));
  }
  QString PresetFile(int index) const {
    return QDir(PresetsFolder()).filePath(PresetFiles::PresetFileName(index));
  }

  InMemoryCredentialStore credentials;

 private:
  QTemporaryDir config_;
  QTemporaryDir data_;
  QByteArray previousDataHome_;
  QByteArray previousConfigHome_;
};
