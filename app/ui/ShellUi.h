#pragma once
// What the application shell asks of the desktop and of the user outside its own windows: opening
// web addresses, showing a folder in the file manager, a modal warning. Behind a seam so that
// tests neither open a browser nor block on a modal. Main thread only.

#include <QString>

class QUrl;

class ShellUi {
 public:
  virtual ~ShellUi() = default;

  virtual void OpenAddress(const QUrl& address) = 0;
  virtual void ShowFolder(const QString& path) = 0;
  // A modal warning with one "OK" button; returns when the user closed it.
  virtual void ShowWarning(const QString& message, const QString& informativeText) = 0;

  // Opens an address setting in the browser only when it is an http or https address with a
  // host; anything else opens nothing and says nothing.
  void OpenWebAddress(const QString& setting);
  // The test OpenWebAddress applies: an http or https address with a host.
  static bool IsWebAddress(const QString& text);

  // The one in use: the desktop's unless SetCurrent installed another.
  static ShellUi& Current();
  // nullptr restores the desktop's. The installed one must outlive its use.
  static void SetCurrent(ShellUi* ui);
};
