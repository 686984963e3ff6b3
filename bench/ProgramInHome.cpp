/*
 * Creates a throwaway home folder, starts a program inside it and reads that program's resident
 * memory from /proc. StartInHome relies on the runtime folder that FreshHome makes.
 */
#include "ProgramInHome.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>

std::string FreshHome(const char* prefix) {
  std::string folder = std::string("/tmp/") + prefix + "-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) return {};
  mkdir((folder + "/runtime").c_str(), 0700);
  return folder;
}

pid_t StartInHome(const char* program, const std::string& home, const std::string& display) {
  // Text still buffered here would be copied by fork() and printed a second time by the child.
  std::fflush(stdout);
  const pid_t pid = fork();
  // The parent leaves here, also with -1 when fork() failed; the rest runs in the child.
  if (pid != 0) return pid;
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
  if (display.empty()) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  } else {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");
  }
  const std::string out = home + "/output.txt";
  if (FILE* f = std::freopen("/dev/null", "r", stdin)) (void)f;
  // Both streams append, so neither overwrites the other's output in the shared file.
  if (FILE* f = std::freopen(out.c_str(), "a", stdout)) (void)f;
  if (FILE* f = std::freopen(out.c_str(), "a", stderr)) (void)f;
  execl(program, program, static_cast<char*>(nullptr));
  _exit(127);
}

double ResidentMegabytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    // "VmRSS:    86528 kB"
    if (!line.starts_with("VmRSS:")) continue;
    const std::size_t digits = line.find_first_of("0123456789");
    long kib = 0;
    // Parsing stops at the blank before the unit: 86528 kB gives 84.5.
    if (digits == std::string::npos ||
        std::from_chars(line.data() + digits, line.data() + line.size(), kib).ec != std::errc())
      return -1;
    return static_cast<double>(kib) / 1024.0;
  }
  // Reached when the process is gone, or has exited and has no VmRSS line left.
  return -1;
}
