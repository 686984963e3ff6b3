#include "Alerts.h"

#include "PrintLine.h"

namespace {

// Where no window can show an alert (a program without the widgets, a test), the user still
// learns what went wrong from standard output.
class PrintedAlerts final : public Alerts {
 public:
  Id Show(QWidget*, Style, const QString& message, const QString& informativeText,
          const QStringList&, Answer) override {
    PrintLine("%s: %s", qUtf8Printable(message), qUtf8Printable(informativeText));
    return 0;
  }
  void Close(Id) override {}
};

Alerts* installed = nullptr;

}  // namespace

void Alerts::ShowOK(QWidget* window, Style style, const QString& message,
                    const QString& informativeText) {
  Show(window, style, message, informativeText, {QStringLiteral("OK")});
}

Alerts& Alerts::Current() {
  static PrintedAlerts printed;
  return installed != nullptr ? *installed : printed;
}

void Alerts::SetCurrent(Alerts* alerts) { installed = alerts; }
