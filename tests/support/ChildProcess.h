#pragma once
// A helper program a test starts and ends by its own process id (oscdump, mosquitto_sub, the
// demo, ...), with its standard output read line by line and lines written to its standard input.

#include "WaitFor.h"

#include <QProcess>
#include <QStringList>

#include <signal.h>

#include <chrono>
#include <functional>

class ChildProcess {
 public:
  // setUp, when given, prepares the process before it starts (environment, standard input).
  ChildProcess(const QString& program, const QStringList& arguments,
               const std::function<void(QProcess&)>& setUp = {}) {
    process_.setProgram(program);
    process_.setArguments(arguments);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    if (setUp) setUp(process_);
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
  // Waits (bounded) for a line that holds text.
  bool WaitForLineWith(const QString& text,
                       std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    return WaitFor(
        [&] {
          Read();
          return !lines_.filter(text).isEmpty();
        },
        timeout);
  }

  // One line on the process's standard input.
  void WriteLine(const QString& line) { process_.write((line + u'\n').toUtf8()); }
  // Sends a signal to this process alone, by its own process id.
  void Signal(int signal) { ::kill(static_cast<pid_t>(process_.processId()), signal); }
  bool IsRunning() const { return process_.state() == QProcess::Running; }
  // Waits (bounded) for the process to end by itself; its exit code, or -1.
  int WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    WaitFor([&] { return process_.state() == QProcess::NotRunning; }, timeout);
    Read();
    if (process_.state() != QProcess::NotRunning) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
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
