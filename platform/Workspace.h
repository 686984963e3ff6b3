#pragma once
// The desktop's workspace as the control actions use it: open an address or a file, show a path
// in the file manager, launch an installed application. DesktopWorkspace is the real one; tests
// record the calls. Every call answers whether the desktop took the request.

#include <QString>
#include <QUrl>

#include <optional>

class Workspace {
 public:
  virtual ~Workspace() = default;

  // A web address or a file URL, with the desktop's handler for it.
  virtual bool OpenUrl(const QUrl& url) = 0;
  // Shows an absolute path in the file manager.
  virtual bool RevealPath(const QString& path) = 0;
  // Launches the application an absolute ".desktop" file describes.
  virtual bool LaunchDesktopFile(const QString& path) = 0;
  // The installed ".desktop" file of that name in the application folders.
  virtual std::optional<QString> FindDesktopFile(const QString& name) const = 0;
  // The folder that ".app" bundles named without a path live in; none where there is none.
  virtual std::optional<QString> ApplicationsFolder() const = 0;
};

// The process-wide workspace of the desktop: a DesktopWorkspace.
Workspace& SystemWorkspace();
