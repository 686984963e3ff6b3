#pragma once
// The application's one way to tell the user something in an alert. Show returns at once; the
// alert stays up on its own and its answer comes later from the event loop, never from inside
// Show, so no caller waits in a nested event loop and none finds itself deleted on return. An
// alert belongs to the window it is shown over and goes when that window goes; its answer then
// never comes. The widgets implementation lives with the windows, tests record; with none
// installed an alert is printed. Main thread only.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QWidget;

class Alerts {
 public:
  enum class Style { Warning, Critical };
  // The index of the chosen button among those given.
  using Answer = std::function<void(int button)>;
  // Names a shown alert; 0 names none.
  using Id = std::uint64_t;

  virtual ~Alerts() = default;
  // window: the window the alert belongs to; none: the application's main window. The message
  // is the alert's headline, the informative text its sentence.
  virtual Id Show(QWidget* window, Style style, const QString& message,
                  const QString& informativeText, const QStringList& buttons,
                  Answer answer = {}) = 0;
  // Takes back a question whose subject has gone: the alert closes and its answer comes at once
  // with no button (-1). An alert already answered or gone is left alone.
  virtual void Close(Id id) = 0;
  // An alert with the one button "OK", which needs no answer.
  void ShowOK(QWidget* window, Style style, const QString& message, const QString& informativeText);

  // The one in use; nullptr puts back the printing one. The installed one must outlive its use.
  static Alerts& Current();
  static void SetCurrent(Alerts* alerts);
};
