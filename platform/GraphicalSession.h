#pragma once
// Whether a graphical session is there for the program's windows. Qt would abort without one,
// with a hint about reinstalling; the program asks first and ends with a line of its own.

#include <QString>
#include <QStringList>

class GraphicalSession {
 public:
  GraphicalSession() = delete;

  // True when the environment names an X11 or Wayland display, or a Qt platform is chosen
  // explicitly (QT_QPA_PLATFORM, or -platform among the arguments).
  static bool IsAvailable(const QStringList& arguments);
  // The one line to print when there is none; command starts the program again.
  static QString MissingText(const QString& program, const QString& command);
};
