#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>

namespace {

constexpr char kTag[] = ".pontrel-save-";
constexpr qsizetype kTagSize = std::size(kTag) - 1;
constexpr qsizetype kRandomSize = 8;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Names taken by chance before a write gives up: with 62^8 names, any but the first means the
// folder is full of them.
constexpr int kMaxAttempts = 16;
// Links followed to the file they name; a longer chain is written over as it is.
constexpr int kMaxLinks = 40;

QString ErrorText(const QString& path) {
  return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

bool IsRandomPart(QStringView text) {
  return text.size() == kRandomSize && std::all_of(text.begin(), text.end(), [](QChar c) {
           return c.unicode() < 128 && std::strchr(kAlphabet, c.toLatin1()) != nullptr;
         });
}

// The file a write of path replaces: at the end of its links, so a link the user made to a file
// elsewhere stays a link.
QString FinalPath(const QString& path) {
  QFileInfo info(path);
  for (int n = 0; n < kMaxLinks && info.isSymLink(); ++n)
    info.setFile(info.symLinkTarget());
  return info.isSymLink() ? path : info.filePath();
}

bool WriteAll(int fd, const QByteArray& data) {
  const char* from = data.constData();
  qsizetype left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, from, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    from += n;
    left -= n;
  }
  return true;
}

}  // namespace

bool AtomicFile::Write(const QString& path, const QByteArray& data, QString& error) {
  const QString finalPath = FinalPath(path);
  const QByteArray target = QFile::encodeName(finalPath);
  struct stat existing {};
  const bool exists = ::stat(target.constData(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    error = finalPath + QStringLiteral(" is a folder");
    return false;
  }
  if (exists && ::access(target.constData(), W_OK) != 0) {
    error = finalPath + QStringLiteral(" is not writable");
    return false;
  }

  const qsizetype slash = target.lastIndexOf('/');
  const QByteArray folder = target.first(slash + 1);
  // A name too long to take the temporary's additions is shortened for it: only the presets'
  // temporaries are looked for again, and their names are short.
  QByteArray name = target.sliced(slash + 1);
  name.truncate(NAME_MAX - 1 - kTagSize - kRandomSize);
  QByteArray temporary;
  int fd = -1;
  for (int attempt = 0; attempt < kMaxAttempts && fd < 0; ++attempt) {
    temporary = folder + '.' + name + kTag;
    for (qsizetype i = 0; i < kRandomSize; ++i)
      temporary += kAlphabet[QRandomGenerator::global()->bounded(
          static_cast<int>(std::size(kAlphabet)) - 1)];
    // No one else reads the new file before it has the old one's permissions.
    fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                exists ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = ErrorText(QFile::decodeName(folder.isEmpty() ? QByteArray(".") : folder));
    return false;
  }

  // The first step that fails names the error; the temporary goes with any failure.
  bool ok = WriteAll(fd, data);
  if (ok && exists) ::fchmod(fd, existing.st_mode & 07777);
  // A file system without a sync of its own (EINVAL) has nothing more to wait for.
  ok = ok && (::fsync(fd) == 0 || errno == EINVAL);
  int failure = ok ? 0 : errno;
  if (::close(fd) != 0 && errno != EINTR && failure == 0) failure = errno;
  if (failure == 0 && ::rename(temporary.constData(), target.constData()) != 0) failure = errno;
  if (failure == 0) return true;
  ::unlink(temporary.constData());
  errno = failure;
  error = ErrorText(finalPath);
  return false;
}

QString AtomicFile::TemporaryOf(QStringView name) {
  const qsizetype tagAt = name.size() - kRandomSize - kTagSize;
  if (tagAt < 2 || !name.startsWith(u'.') ||
      name.sliced(tagAt, kTagSize) != QLatin1String(kTag, kTagSize) ||
      !IsRandomPart(name.sliced(tagAt + kTagSize))) {
    return {};
  }
  return name.sliced(1, tagAt - 1).toString();
}

void AtomicFile::RemoveTemporaries(const QString& folder, const QStringList& fileNames) {
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (dir == nullptr) return;
  const int fd = ::dirfd(dir);
  const uid_t user = ::geteuid();
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.') continue;
    const QString of = TemporaryOf(QFile::decodeName(entry->d_name));
    if (of.isEmpty() || !fileNames.contains(of)) continue;
    // What stands there, not what a link names.
    struct stat info {};
    if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == user) {
      ::unlinkat(fd, entry->d_name, 0);
    }
  }
  ::closedir(dir);
}
