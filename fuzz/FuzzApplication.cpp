#include "FuzzApplication.h"

#include <QCoreApplication>

namespace {
// A post can post again (a decoded report posts its notifications to the main queue); no chain
// in the device code is deeper than this.
constexpr int kPostRounds = 8;
}  // namespace

namespace FuzzApplication {

void Ensure() {
  if (QCoreApplication::instance() != nullptr) return;
  // Qt keeps references to argc and argv for the application's lifetime.
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  // Never destroyed: libFuzzer ends the process with exit(), and the object must outlive
  // every input until then.
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
}

void RunPostedWork() {
  for (int i = 0; i < kPostRounds; ++i)
    QCoreApplication::sendPostedEvents();
}

}  // namespace FuzzApplication
