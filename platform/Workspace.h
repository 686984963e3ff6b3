#pragma once
// The application's one way to open web addresses, documents and folders and to launch
// installed applications: the control actions, the help and update windows and the manuals
// folder all go through the current workspace. DesktopWorkspace is the real one; tests record
// the calls. Every call answers whether the desktop took the request; showing a path asks the
// session bus and answers later, so nothing waits on D-Bus. Main thread only.

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;

class Workspace {
 public:
  // Whether the desktop took a request that is answered later.
  using Done = std::function<void(bool taken)>;

  virtual ~Workspace() = default;

  // A web address or a file URL, with the desktop's handler for it.
  virtual bool OpenUrl(const QUrl& url) = 0;
  // Shows an absolute path in the file manager: a folder opened on what it holds, anything else
  // selected in its folder. done hears the answer from the event loop, never from inside the
  // call, and only while receiver lives (a call without a receiver is always answered).
  virtual void RevealPath(const QString& path, const QObject* receiver, Done done) = 0;
  // Launches the application an absolute ".desktop" file describes.
  virtual bool LaunchDesktopFile(const QString& path) = 0;
  // The installed ".desktop" file of that name in the application folders.
  virtual std::optional<QString> FindDesktopFile(const QString& name) const = 0;
  // The folder that ".app" bundles named without a path live in; none where there is none.
  virtual std::optional<QString> ApplicationsFolder() const = 0;

  // An http or https address with a host: the only kind of address setting that is opened, so
  // that no other scheme reaches whatever handles it.
  static bool IsWebAddress(const QString& text);
  // Opens an address setting when it is a web address; anything else opens nothing.
  bool OpenWebAddress(const QString& setting);

  // The one in use: the desktop's unless SetCurrent installed another (nullptr restores it).
  // The installed one must outlive its use.
  static Workspace& Current();
  static void SetCurrent(Workspace* workspace);
};
