#pragma once
// A helper program a test starts and ends by its own process id (oscdump, mosquitto_sub, the
// broker), with its standard output read line by line. It is started with posix_spawn, not
// QProcess: ThreadSanitizer (clang 14) aborts a program in which QProcess forks.

#include "WaitFor.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

class ChildProcess {
 public:
  // Capture: standard output is read by Lines; Discard: it goes nowhere. Standard input and
  // error are /dev/null.
  enum class Output { Capture, Discard };

  ChildProcess(const QString& program, const QStringList& arguments,
               Output output = Output::Capture) {
    int out[2] = {-1, -1};
    if (output == Output::Capture && ::pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<std::string> strings{program.toStdString()};
    for (const QString& a : arguments)
      strings.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& s : strings)
      argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output == Output::Capture) {
      posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The child starts with no signal blocked and the default action for each, whatever the
    // test's threads set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ) == 0) {
      pid_ = pid;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (output == Output::Capture) {
      ::close(out[1]);
      out_ = out[0];
      ::fcntl(out_, F_SETFL, ::fcntl(out_, F_GETFL) | O_NONBLOCK);
    }
  }
  ~ChildProcess() {
    Stop();
    if (out_ >= 0) ::close(out_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool IsStarted() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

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
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    Reap(pid_, std::chrono::seconds(5));
    pid_ = -1;
  }

  // Runs a program to its end (bounded); its exit code, or -1.
  static int Run(const QString& program, const QStringList& arguments) {
    ChildProcess p(program, arguments, Output::Discard);
    if (!p.IsStarted()) return -1;
    const int status = Reap(p.pid_, std::chrono::seconds(10));
    if (status == -1) return -1;
    p.pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  // The status of pid once it ended, or -1 when it did not end in time.
  static int Reap(pid_t pid, std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline(timeout);
    for (;;) {
      int status = 0;
      const pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) return status;
      if (done < 0 || deadline.hasExpired()) return -1;
      QThread::usleep(500);
    }
  }

  void Read() {
    if (out_ < 0) return;
    char chunk[4096];
    for (ssize_t n = ::read(out_, chunk, sizeof chunk); n > 0;
         n = ::read(out_, chunk, sizeof chunk))
      buffer_.append(chunk, n);
    for (qsizetype nl = buffer_.indexOf('\n'); nl >= 0; nl = buffer_.indexOf('\n')) {
      lines_ << QString::fromUtf8(buffer_.left(nl));
      buffer_.remove(0, nl + 1);
    }
  }

  pid_t pid_ = -1;
  int out_ = -1;
  QByteArray buffer_;
  QStringList lines_;
};
