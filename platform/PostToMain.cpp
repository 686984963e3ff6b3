#include "PostToMain.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>

void PostToMain(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    // Without an event loop nothing would ever run the function; dropping it silently would
    // hide a wiring fault.
    std::fputs("PostToMain: no application object, function dropped\n", stdout);
    std::fflush(stdout);
    return;
  }
  QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}
