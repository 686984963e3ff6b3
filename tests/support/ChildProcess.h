#pragma once
// A helper program a test starts and ends by its own process id (oscdump, mosquitto_sub, the
// broker, the demo, ...), with its standard output read line by line and lines written to its
// standard input. It is started with posix_spawn, not QProcess: ThreadSanitizer (clang 14)
// aborts a program in which QProcess forks.

#include "WaitFor.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

class ChildProcess {
 public:
  struct Options {
    // Standard output read by Lines, or sent nowhere.
    bool captureOutput = true;
    // Standard input written by WriteLine, or /dev/null (closed at once, as for a service).
    bool writableInput = true;
    // "NAME=value" entries that replace or add to the test's environment.
    QStringList environment;
  };

  ChildProcess(const QString& program, const QStringList& arguments)
      : ChildProcess(program, arguments, Options()) {}
  ChildProcess(const QString& program, const QStringList& arguments, const Options& options) {
    int out[2] = {-1, -1};
    int in[2] = {-1, -1};
    if (options.captureOutput && ::pipe2(out, O_CLOEXEC) != 0) return;
    // A socket rather than a pipe, so that writing after the child ended cannot raise SIGPIPE.
    if (options.writableInput && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) {
      CloseBoth(out);
      return;
    }
    std::vector<std::string> argStrings{program.toStdString()};
    for (const QString& a : arguments)
      argStrings.push_back(a.toStdString());
    std::vector<std::string> envStrings = Environment(options.environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.writableInput) {
      posix_spawn_file_actions_adddup2(&actions, in[1], STDIN_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (options.captureOutput) {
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
    const std::vector<char*> argv = Pointers(argStrings);
    const std::vector<char*> envp = Pointers(envStrings);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0) {
      pid_ = pid;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (options.captureOutput) {
      ::close(out[1]);
      out_ = out[0];
      ::fcntl(out_, F_SETFL, ::fcntl(out_, F_GETFL) | O_NONBLOCK);
    }
    if (options.writableInput) {
      ::close(in[1]);
      in_ = in[0];
    }
  }
  ~ChildProcess() {
    Stop();
    if (out_ >= 0) ::close(out_);
    if (in_ >= 0) ::close(in_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool IsStarted() const { return pid_ > 0 || status_.has_value(); }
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
  void WriteLine(const QString& line) { Write((line + u'\n').toUtf8()); }
  // Bytes on the process's standard input, waiting while the process does not read.
  void Write(const QByteArray& bytes) {
    if (in_ < 0) return;
    for (qsizetype done = 0; done < bytes.size();) {
      const ssize_t n = ::send(in_, bytes.constData() + done,
                               static_cast<std::size_t>(bytes.size() - done), MSG_NOSIGNAL);
      if (n <= 0) return;
      done += n;
    }
  }
  // The end of the process's standard input.
  void CloseInput() {
    if (in_ < 0) return;
    ::close(in_);
    in_ = -1;
  }
  // Sends a signal to this process alone, by its own process id.
  void Signal(int signal) {
    if (IsRunning()) ::kill(pid_, signal);
  }
  bool IsRunning() {
    Reap(std::chrono::milliseconds(0));
    return pid_ > 0;
  }
  // The exit code of a process that ended by itself; -1 while it runs or after a signal.
  int ExitCode() const {
    if (pid_ > 0 || !status_ || !WIFEXITED(*status_)) return -1;
    return WEXITSTATUS(*status_);
  }
  // Waits (bounded) for the process to end by itself; its exit code, or -1.
  int WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    WaitFor([&] { return !IsRunning(); }, timeout);
    Read();
    return ExitCode();
  }

  // Ends this process (SIGKILL to its own pid) and reaps it.
  void Stop() {
    if (!IsRunning()) return;
    ::kill(pid_, SIGKILL);
    Reap(std::chrono::seconds(5));
  }

  // Neither output nor input: for servers and programs run to their end.
  static Options Quiet() {
    Options options;
    options.captureOutput = false;
    options.writableInput = false;
    return options;
  }

  // Runs a program to its end (bounded); its exit code, or -1.
  static int Run(const QString& program, const QStringList& arguments) {
    ChildProcess p(program, arguments, Quiet());
    p.Reap(std::chrono::seconds(10));
    return p.ExitCode();
  }

 private:
  static std::vector<std::string> Environment(const QStringList& changes) {
    std::vector<std::string> out;
    for (char** e = environ; *e != nullptr; ++e) {
      const QString entry = QString::fromLocal8Bit(*e);
      const QString name = entry.section(u'=', 0, 0) + u'=';
      bool replaced = false;
      for (const QString& change : changes)
        replaced = replaced || change.startsWith(name);
      if (!replaced) out.emplace_back(*e);
    }
    for (const QString& change : changes)
      out.push_back(change.toStdString());
    return out;
  }

  static std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings)
      out.push_back(s.data());
    out.push_back(nullptr);
    return out;
  }

  static void CloseBoth(int fds[2]) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i] >= 0) ::close(fds[i]);
    }
  }

  // Collects the exit status once the process ended, waiting at most timeout.
  void Reap(std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline(timeout);
    while (pid_ > 0) {
      int status = 0;
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        status_ = status;
        pid_ = -1;
      } else if (done < 0) {
        pid_ = -1;
      } else if (deadline.hasExpired()) {
        return;
      } else {
        QThread::usleep(500);
      }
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
  std::optional<int> status_;
  int out_ = -1;
  int in_ = -1;
  QByteArray buffer_;
  QStringList lines_;
};
