#pragma once
// Records what the shell asks of the desktop instead of opening a browser, a file manager or a
// modal; installed for its lifetime.

#include "ShellUi.h"

#include <QStringList>
#include <QUrl>

class RecordingShellUi : public ShellUi {
 public:
  struct Warning {
    QString message;
    QString informativeText;
  };

  RecordingShellUi() { ShellUi::SetCurrent(this); }
  ~RecordingShellUi() override { ShellUi::SetCurrent(nullptr); }
  RecordingShellUi(const RecordingShellUi&) = delete;
  RecordingShellUi& operator=(const RecordingShellUi&) = delete;

  void OpenAddress(const QUrl& address) override { addresses.push_back(address); }
  void ShowFolder(const QString& path) override { folders.push_back(path); }
  void ShowWarning(const QString& message, const QString& informativeText) override {
    warnings.push_back({message, informativeText});
  }

  QList<QUrl> addresses;
  QStringList folders;
  QList<Warning> warnings;
};
