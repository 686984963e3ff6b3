#include "RegularFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// A file system that says "try again" gets about half a second before the file counts as
// unreadable.
constexpr int kBusyRetries = 50;
constexpr auto kBusyWait = std::chrono::milliseconds(10);

RegularFile::ReadCall readCall = ::read;
std::atomic<qint64> currentMaxBytes{RegularFile::kMaxBytes};

// Whether a call that failed with errno is worth another try, waiting first where the system
// asked to.
bool Retry(int& busyRetries) {
  if (errno == EINTR) return true;
  if ((errno != EAGAIN && errno != EWOULDBLOCK) || busyRetries >= kBusyRetries) return false;
  ++busyRetries;
  std::this_thread::sleep_for(kBusyWait);
  return true;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

RegularFile Failed(RegularFile::Status status, QString error) {
  RegularFile file;
  file.status = status;
  file.error = std::move(error);
  return file;
}

RegularFile FailedWithErrno() {
  return Failed(RegularFile::Status::Unreadable, QString::fromLocal8Bit(std::strerror(errno)));
}

RegularFile TooLarge(qint64 cap) {
  return Failed(RegularFile::Status::TooLarge,
                QStringLiteral("larger than ") + RegularFile::SizeText(cap));
}

}  // namespace

void RegularFile::SetReadCall(ReadCall call) { readCall = call != nullptr ? call : ::read; }

qint64 RegularFile::MaxBytes() { return currentMaxBytes; }

void RegularFile::SetMaxBytes(qint64 bytes) { currentMaxBytes = bytes > 0 ? bytes : kMaxBytes; }

QString RegularFile::SizeText(qint64 bytes) {
  return bytes % kMiB == 0 ? QStringLiteral("%1 MiB").arg(bytes / kMiB)
                           : QStringLiteral("%1 bytes").arg(bytes);
}

RegularFile RegularFile::Read(const QString& path) { return Read(path, MaxBytes()); }

RegularFile RegularFile::Read(const QString& path, qint64 maxBytes) {
  const QByteArray name = QFile::encodeName(path);
  int busyRetries = 0;
  // Without O_NONBLOCK, opening a pipe would wait for a writer. The type is then taken from what
  // was opened, not from a name that may change in between.
  int opened = -1;
  do {
    opened = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (opened < 0 && Retry(busyRetries));
  const FileDescriptor fd(opened);
  if (fd.get() < 0) {
    struct stat link {};
    // A link to nothing is no file at all, unlike a file that cannot be opened.
    if (errno == ENOENT && ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
      return Failed(Status::NotRegular, QStringLiteral("a link to nothing"));
    return FailedWithErrno();
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return FailedWithErrno();
  if (!S_ISREG(info.st_mode)) return Failed(Status::NotRegular, QStringLiteral("not a file"));
  if (info.st_size > maxBytes) return TooLarge(maxBytes);
  // A regular file is read as usual, waiting for the disk rather than answering "try again".
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);

  RegularFile file;
  file.data.reserve(static_cast<qsizetype>(info.st_size));
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t n = readCall(fd.get(), chunk, sizeof chunk);
    if (n < 0 && Retry(busyRetries)) continue;
    if (n < 0) return FailedWithErrno();
    if (n == 0) break;
    // A file that grew since it was measured is held to the same limit.
    if (file.data.size() + n > maxBytes) return TooLarge(maxBytes);
    file.data.append(chunk, n);
  }
  file.status = Status::Read;
  return file;
}
