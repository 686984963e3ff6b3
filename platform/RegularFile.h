#pragma once
// A whole file read from a place the user or another program chose: only a regular file, and
// only up to a size limit, so a link to a device, a pipe or a huge file costs neither a blocked
// thread nor the program's memory.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

class RegularFile {
 public:
  // The user's preset files, of either kind, are a few kilobytes; this leaves room for any file
  // written by hand or by another version and caps what a hostile one costs.
  static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

  enum class Status {
    Read,
    // It could not be opened or read: missing, no permission, an I/O error.
    Unreadable,
    // A folder, device, pipe or socket, a link to one or a link to nothing.
    NotRegular,
    TooLarge,
  };

  // At most MaxBytes().
  static RegularFile Read(const QString& path);
  static RegularFile Read(const QString& path, qint64 maxBytes);

  // The cap Read holds a file to, kMaxBytes unless a test set a smaller one so that a file past
  // it is quick to make. Zero or less puts kMaxBytes back.
  static qint64 MaxBytes();
  static void SetMaxBytes(qint64 bytes);
  // "16 MiB", or the bytes where the cap is no whole number of MiB.
  static QString SizeText(qint64 bytes);

  // The read system call; tests put in one that fails as a busy file system can. Null puts the
  // system's back.
  using ReadCall = ssize_t (*)(int fd, void* buffer, size_t size);
  static void SetReadCall(ReadCall call);

  bool IsRead() const { return status == Status::Read; }
  // What is there is no file of the kind asked for, as opposed to one that could not be read.
  bool IsRefused() const { return status == Status::NotRegular || status == Status::TooLarge; }

  Status status = Status::Unreadable;
  QByteArray data;
  // Why it was not read, for a diagnostic line.
  QString error;
};
