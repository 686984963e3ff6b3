// SIGTERM and SIGINT end the event loop in order, so the application's quitting work runs.

#include "QuitOnSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <csignal>

namespace {

TEST(QuitOnSignals, TermAndIntEndTheEventLoopInOrder) {
  for (int signal : {SIGTERM, SIGINT}) {
    const QuitOnSignals quit;
    int quitting = 0;
    const auto connection =
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { ++quitting; });
    QTimer::singleShot(0, [signal] { std::raise(signal); });
    EXPECT_EQ(QCoreApplication::exec(), 0) << signal;
    EXPECT_EQ(quitting, 1) << signal;
    QObject::disconnect(connection);
  }
}

}  // namespace
