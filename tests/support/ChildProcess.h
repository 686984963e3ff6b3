#pragma once
// A helper program a test starts and ends by its own process id (oscdump, mosquitto_sub, ...),
// with its standard output read line by line.

#include "WaitFor.h"

#include <QProcess>
#include <QStringList>

#include <chrono>

class ChildProcess {
 public:
  ChildProcess(const QString& program, const QStringList& arguments) {
    process_.setProgram(program);
    process_.setArguments(arguments);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start();
    started_ = process_.waitForStarted(5000);
  }
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool IsStarted() const { return started_; }
  qint64 Pid() const { return process_.processId(); }

  // Waits (bounded) until the process has printed n lines; returns what it printed so far.
  QStringList WaitForLines(int n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    WaitFor(
        [&] {
          Read();
          return lines_.size() >= n;
        },
        timeout);
    return lines_;
  }
  QStringList Lines() {
    Read();
    return lines_;
  }

  // Ends this process (SIGKILL to its own pid) and reaps it.
  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
  }

  // Runs a program to its end (bounded); its exit code, or -1.
  static int Run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(10000)) {
      p.kill();
      p.waitForFinished(5000);
      return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

 private:
  void Read() {
    process_.waitForReadyRead(0);
    buffer_ += process_.readAllStandardOutput();
    for (qsizetype nl = buffer_.indexOf('\n'); nl >= 0; nl = buffer_.indexOf('\n')) {
      lines_ << QString::fromUtf8(buffer_.left(nl));
      buffer_.remove(0, nl + 1);
    }
  }

  QProcess process_;
  bool started_ = false;
  QByteArray buffer_;
  QStringList lines_;
};
