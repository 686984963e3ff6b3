/*
 * Gets an X server, either a child Xvfb or one already running, and watches it over XCB for new
 * windows. Start leads to Connect for both kinds, and Open throws the whole object away when
 * either fails. pid_ stays -1 for a named server, so the destructor ends only a server started
 * here. Waiting for a window and dropping events take from the same connection's queue, so both
 * need a Connect that succeeded.
 */
#include "PrivateDisplay.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

std::unique_ptr<PrivateDisplay> PrivateDisplay::Open(const char* existing) {
  // Xvfb now and then gives up on the display number it picked when another server (of another
  // build on the machine) starts at the same moment: it is tried again after a pause.
  constexpr int kAttempts = 5;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    auto display = std::make_unique<PrivateDisplay>();
    if (display->Start(existing)) return display;
    // The pauses grow, 1, 2, 3 and 4 seconds, with none after the last attempt.
    if (attempt < kAttempts) std::this_thread::sleep_for(std::chrono::seconds(attempt));
  }
  return nullptr;
}

bool PrivateDisplay::Start(const char* existing) {
  if (existing != nullptr) {
    name_ = existing;
    return Connect();
  }
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    if (FILE* f = std::freopen("/dev/null", "w", stderr)) (void)f;
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
           "1280x1024x24", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With this copy of the write end closed, an Xvfb that exits early gives end of file, and the
  // read fails at once instead of after ten seconds.
  close(fds[1]);
  char buffer[32] = {};
  pollfd p{fds[0], POLLIN, 0};
  if (poll(&p, 1, 10'000) <= 0 || read(fds[0], buffer, sizeof buffer - 1) <= 0) {
    close(fds[0]);
    return false;
  }
  close(fds[0]);
  // snprintf rather than string concatenation, which GCC 12 at -O3 takes for an overlap.
  char name[40];
  std::snprintf(name, sizeof name, ":%.*s", static_cast<int>(std::strcspn(buffer, "\n")), buffer);
  name_ = name;
  return Connect();
}

bool PrivateDisplay::Connect() {
  connection_ = xcb_connect(name_.c_str(), nullptr);
  if (xcb_connection_has_error(connection_)) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);
  return true;
}

PrivateDisplay::~PrivateDisplay() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

bool PrivateDisplay::WaitForMappedWindow(std::chrono::steady_clock::time_point deadline) {
  const int fd = xcb_get_file_descriptor(connection_);
  while (std::chrono::steady_clock::now() < deadline) {
    // Events XCB has already read into its queue no longer make the descriptor readable, so the
    // queue is emptied before poll().
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      // The mask removes the bit that marks events sent by another client. Override-redirect
      // windows, such as menus and tooltips, do not count.
      const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                          !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
      std::free(event);
      if (mapped) return true;
    }
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 5);
  }
  return false;
}

// A map event left over from an earlier window would otherwise end the next wait at once.
void PrivateDisplay::DropEvents() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
    std::free(event);
}
