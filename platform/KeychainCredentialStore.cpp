#include "KeychainCredentialStore.h"

#include <qt6keychain/keychain.h>
#include <QEventLoop>
#include <QTimer>

namespace {

// Runs the job to its end in a local event loop, taking a read job's text into text. The job
// deletes itself afterwards; after a time-out it finishes on its own, unheard, and goes then.
CredentialStore::Result Run(QKeychain::Job* job, QString* text = nullptr) {
  job->setInsecureFallback(false);
  QEventLoop loop;
  bool finished = false;
  QKeychain::Error error = QKeychain::OtherError;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
    finished = true;
    error = j->error();
    if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j);
        read != nullptr && text != nullptr)
      *text = read->textData();
    loop.quit();
  });
  QTimer::singleShot(KeychainCredentialStore::kTimeout, &loop, &QEventLoop::quit);
  job->start();
  if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!finished) return CredentialStore::Result::Unavailable;
  switch (error) {
    case QKeychain::NoError:
      return CredentialStore::Result::Ok;
    case QKeychain::EntryNotFound:
      return CredentialStore::Result::NotFound;
    default:
      return CredentialStore::Result::Unavailable;
  }
}

}  // namespace

CredentialStore::Result KeychainCredentialStore::Read(const QString& key, QString& secret) {
  auto* job = new QKeychain::ReadPasswordJob(service_);
  job->setKey(key);
  QString text;
  const Result result = Run(job, &text);
  if (result == Result::Ok) secret = text;
  return result;
}

CredentialStore::Result KeychainCredentialStore::Write(const QString& key, const QString& secret) {
  auto* job = new QKeychain::WritePasswordJob(service_);
  job->setKey(key);
  job->setTextData(secret);
  return Run(job);
}

CredentialStore::Result KeychainCredentialStore::Remove(const QString& key) {
  auto* job = new QKeychain::DeletePasswordJob(service_);
  job->setKey(key);
  const Result result = Run(job);
  return result == Result::NotFound ? Result::Ok : result;
}
