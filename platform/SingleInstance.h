#pragma once
// One running instance per user: a lock file in the user's runtime folder, held for the
// lifetime of this object. A lock left by a process that died is taken over.

#include <QString>

#include <memory>

class QLockFile;

class SingleInstance {
 public:
  // Tries to take the lock named `name` (a file name) in the runtime folder.
  explicit SingleInstance(const QString& name);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another process (or another SingleInstance) holds the lock.
  bool IsFirst() const { return first_; }
  const QString& LockPath() const { return path_; }

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
  bool first_ = false;
};
