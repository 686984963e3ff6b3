#pragma once
// The workspace of a freedesktop desktop. Nothing goes through a shell: programs get their
// arguments as a list, and paths travel as absolute file URLs, so no text can become an option.
// Addresses and files open with `gio open` (`xdg-open` where gio is missing), applications start
// with `gio launch`, and paths are shown through the file manager's D-Bus interface, else by
// opening their folder; whether a file manager is there is asked of the session bus without
// waiting, and the file manager's own reply is never awaited. A path that does not exist is
// refused before anything starts.

#include "Workspace.h"

class DesktopWorkspace : public Workspace {
 public:
  bool OpenUrl(const QUrl& url) override;
  void RevealPath(const QString& path, const QObject* receiver, Done done) override;
  bool LaunchDesktopFile(const QString& path) override;
  std::optional<QString> FindDesktopFile(const QString& name) const override;
  std::optional<QString> ApplicationsFolder() const override;
};
