/*
 * Runs each credential request as a QtKeychain job of its own. Read holds its caller in a local
 * event loop until the job ends or kTimeout passes, while Write and Remove return once the job is
 * started and report through done. Both ways turn the job's error into a Result with ResultOf.
 */
#include "KeychainCredentialStore.h"

#include <qt6keychain/keychain.h>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <optional>

namespace {

CredentialStore::Result ResultOf(const QKeychain::Job& job) {
  switch (job.error()) {
    case QKeychain::NoError:
      return CredentialStore::Result::Ok;
    case QKeychain::EntryNotFound:
      return CredentialStore::Result::NotFound;
    default:
      return CredentialStore::Result::Unavailable;
  }
}

// Starts the job; done hears its end on the main thread while receiver lives. The job deletes
// itself once it has finished, also when nobody hears it any more.
void Start(QKeychain::Job* job, const QObject* receiver, CredentialStore::Done done,
           bool missingIsOk) {
  job->setInsecureFallback(false);
  QObject::connect(job, &QKeychain::Job::finished, job,
                   [guard = QPointer<const QObject>(receiver), hadReceiver = receiver != nullptr,
                    done = std::move(done), missingIsOk](QKeychain::Job* j) {
                     // guard is null both for a destroyed receiver and for a call made without
                     // one; hadReceiver tells them apart, so only the first silences done.
                     if (!done || (hadReceiver && !guard)) return;
                     const auto result = ResultOf(*j);
                     done(missingIsOk && result == CredentialStore::Result::NotFound
                              ? CredentialStore::Result::Ok
                              : result);
                   });
  job->start();
}

}  // namespace

CredentialStore::Result KeychainCredentialStore::Read(const QString& key, QString& secret) {
  auto* job = new QKeychain::ReadPasswordJob(service_);
  job->setKey(key);
  job->setInsecureFallback(false);
  // The job deletes itself afterwards; after a time-out it finishes on its own, unheard, and
  // goes then.
  QEventLoop loop;
  std::optional<Result> result;
  QString text;
  // With loop as context the connection ends when Read returns, so a job that finishes after the
  // time-out cannot write to these locals.
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
    result = ResultOf(*j);
    text = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
    loop.quit();
  });
  QTimer::singleShot(kTimeout, &loop, &QEventLoop::quit);
  job->start();
  // A job that already finished inside start() called quit() on a loop not yet running, which has
  // no effect; entering exec() then would wait out the whole time-out.
  if (!result) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!result) return Result::Unavailable;
  if (*result == Result::Ok) secret = text;
  return *result;
}

void KeychainCredentialStore::Write(const QString& key, const QString& secret,
                                    const QObject* receiver, Done done) {
  auto* job = new QKeychain::WritePasswordJob(service_);
  job->setKey(key);
  job->setTextData(secret);
  Start(job, receiver, std::move(done), false);
}

void KeychainCredentialStore::Remove(const QString& key, const QObject* receiver, Done done) {
  auto* job = new QKeychain::DeletePasswordJob(service_);
  job->setKey(key);
  // Removing a key that is not stored reports Ok.
  Start(job, receiver, std::move(done), true);
}
