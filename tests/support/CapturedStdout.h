#pragma once
// Catches what the code under test prints on standard output, for tests of diagnostics.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <unistd.h>
#include <cstdio>

class CapturedStdout {
 public:
  CapturedStdout() {
    std::fflush(stdout);
    file_.open();
    saved_ = dup(STDOUT_FILENO);
    dup2(file_.handle(), STDOUT_FILENO);
  }
  ~CapturedStdout() { Restore(); }
  CapturedStdout(const CapturedStdout&) = delete;
  CapturedStdout& operator=(const CapturedStdout&) = delete;

  // Everything printed since the capture began, as lines; ends the capture.
  QStringList Lines() {
    Restore();
    QFile read(file_.fileName());
    if (!read.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(read.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    saved_ = -1;
  }

  QTemporaryFile file_;
  int saved_ = -1;
};
