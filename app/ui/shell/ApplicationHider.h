#pragma once
// Hiding and showing the whole application, as a tray application does: every visible window
// goes away and comes back together. Where no tray exists the windows are minimised instead, so
// that the user can still reach them from the task bar. Main thread only.

#include <QPointer>
#include <QWidget>

#include <vector>

class ApplicationHider {
 public:
  // Hides (or minimises) every visible top-level window and remembers them.
  void Hide(bool minimiseInstead);
  // Brings back what Hide took away, then brings front to the front (restored, raised and
  // activated) when it is visible.
  void Unhide(QWidget* front);
  bool IsHidden() const { return !hidden_.empty(); }

 private:
  struct HiddenWindow {
    QPointer<QWidget> window;
    bool minimised;
  };
  std::vector<HiddenWindow> hidden_;
};
