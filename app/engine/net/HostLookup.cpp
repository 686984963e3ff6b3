/*
 * Runs one lookup and hands its outcome over under a mutex. Start returns a lookup that is either
 * finished already or still worked on by a detached thread; both ways end in Finish, which wakes
 * the callers blocked in Wait. Cancel frees those callers only, so a result may still arrive
 * afterwards.
 */
#include "HostLookup.h"

#include "SystemHostResolver.h"

#include <pthread.h>

#include <thread>

std::shared_ptr<HostLookup> HostLookup::Start(std::shared_ptr<HostResolver> resolver,
                                              const QByteArray& host, int socketType) {
  auto lookup = std::make_shared<HostLookup>(host);
  Addresses numeric = SystemHostResolver::Numeric(host, socketType);
  if (!numeric.empty() || host.isEmpty()) {
    lookup->Finish(std::move(numeric));
    return lookup;
  }
  std::thread([lookup, resolver = std::move(resolver), socketType] {
    pthread_setname_np(pthread_self(), "host-lookup");
    lookup->Finish(resolver->Lookup(lookup->Host(), socketType));
  }).detach();
  return lookup;
}

bool HostLookup::IsDone() const {
  std::lock_guard lock(mutex_);
  return done_;
}

HostLookup::Addresses HostLookup::Result() const {
  std::lock_guard lock(mutex_);
  return done_ ? addresses_ : Addresses{};
}

bool HostLookup::Wait() {
  std::unique_lock lock(mutex_);
  // A finished lookup gives true even when Cancel came as well, and cancelled_ is never reset, so
  // later waits return at once.
  changed_.wait(lock, [this] { return done_ || cancelled_; });
  return done_;
}

void HostLookup::Cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  changed_.notify_all();
}

void HostLookup::Finish(Addresses addresses) {
  {
    std::lock_guard lock(mutex_);
    addresses_ = std::move(addresses);
    done_ = true;
  }
  changed_.notify_all();
}
