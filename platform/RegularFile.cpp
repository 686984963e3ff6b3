#include "RegularFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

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

RegularFile TooLarge(qint64 maxBytes) {
  return Failed(RegularFile::Status::TooLarge,
                maxBytes % kMiB == 0 ? QStringLiteral("larger than %1 MiB").arg(maxBytes / kMiB)
                                     : QStringLiteral("larger than %1 bytes").arg(maxBytes));
}

}  // namespace

RegularFile RegularFile::Read(const QString& path, qint64 maxBytes) {
  // Without O_NONBLOCK, opening a pipe would wait for a writer. The type is then taken from what
  // was opened, not from a name that may change in between.
  const FileDescriptor fd(
      ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return FailedWithErrno();
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return FailedWithErrno();
  if (!S_ISREG(info.st_mode)) return Failed(Status::NotRegular, QStringLiteral("not a file"));
  if (info.st_size > maxBytes) return TooLarge(maxBytes);

  RegularFile file;
  file.data.reserve(static_cast<qsizetype>(info.st_size));
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FailedWithErrno();
    if (n == 0) break;
    // A file that grew since it was measured is held to the same limit.
    if (file.data.size() + n > maxBytes) return TooLarge(maxBytes);
    file.data.append(chunk, n);
  }
  file.status = Status::Read;
  return file;
}
