#pragma once
// Opening one of the dialog windows as a user meets it: built, then shown on screen (a test
// records its alerts with a RecordingAlerts). The windows delete themselves when closed, so the
// test holds a guarded pointer that turns null once the window is gone.

#include "WaitFor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

template <typename Window>
QPointer<Window> ShowDialogWindow(Window* window) {
  window->show();
  return QPointer<Window>(window);
}

// Runs what is queued, including the deletion of windows that closed.
inline void SettleWindows() {
  DrainEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename T>
T* Outlet(QWidget* window, const char* name) {
  T* child = window->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}
