#pragma once
// The programs the user runs now, read from /proc: the current user's processes in process-id
// order. A program's display name is the base name of its command; Windows-style paths are split
// too, so that a workstation program run under Wine shows as "Name.exe".

#include <QString>

#include <optional>
#include <vector>

struct RunningApplication {
  qint64 pid = 0;
  // None when the process tells neither a command nor a name (kernel threads, processes that
  // ended while being read).
  std::optional<QString> localizedName;
};

class RunningApplications {
 public:
  RunningApplications() = delete;

  // procRoot is a folder laid out like /proc; uid selects whose processes count.
  static std::vector<RunningApplication> List(const QString& procRoot, uint uid);
  // The current user's processes in /proc.
  static std::vector<RunningApplication> List();

  // The display name of a command line as /proc/<pid>/cmdline holds it (arguments separated by
  // NUL); comm is the kernel's short name, used when the command line is empty.
  static std::optional<QString> DisplayName(const QByteArray& cmdline, const QByteArray& comm);
};
