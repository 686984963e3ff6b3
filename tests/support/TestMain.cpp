// The main() of every test binary: a headless Qt application object, a private runtime folder
// and GoogleTest. Widgets are tested in the application's own look, as users see them.

#ifdef PONTREL_TEST_WIDGETS
#include "ApplicationLook.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include "Translations.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QTemporaryDir runtime;
  if (runtime.isValid()) {
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("XDG_RUNTIME_DIR", QDir::toNativeSeparators(runtime.path()).toLocal8Bit().constData(),
           1);
  }
  TestApplication app(argc, argv);
  InstallTranslations();
#ifdef PONTREL_TEST_WIDGETS
  ApplicationLook::Apply();
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
