#pragma once
// The one object of a receiver class for the whole process, living on the main thread, that
// other threads post their events to: made by whichever thread posts first, then handed to the
// main thread, which Qt allows only from the creating thread.

#include "PrintLine.h"

#include <QCoreApplication>

// Nothing, said in one line, without an application object: no event loop would ever deliver
// what the poster posts, and dropping it silently would hide a wiring fault.
template <class T>
T* MainThreadReceiver(const char* poster, const char* what) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    PrintLine("%s: no application object, %s dropped", poster, what);
    return nullptr;
  }
  static T* const receiver = [app] {
    auto* r = new T;
    r->moveToThread(app->thread());
    return r;
  }();
  return receiver;
}
