#pragma once
// A throw-away home folder for the test's lifetime, with Qt's standard paths in test mode, so
// data and settings files land there and never in the user's own folders.

#include <QByteArray>
#include <QStandardPaths>
#include <QTemporaryDir>

class TemporaryHome {
 public:
  TemporaryHome() : saved_(qgetenv("HOME")) {
    qputenv("HOME", dir_.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
  }
  ~TemporaryHome() {
    QStandardPaths::setTestModeEnabled(false);
    qputenv("HOME", saved_);
  }
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

  bool isValid() const { return dir_.isValid(); }
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QByteArray saved_;
};
