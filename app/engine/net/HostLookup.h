#pragma once
// One lookup of a host's addresses that never blocks whoever starts it: a numeric address is
// read at once, a name is looked up on a thread of its own. That thread touches nothing but
// this object, which it co-owns, so it may end after everyone stopped waiting for it (a
// resolver's time-out cannot be cut short) without reaching anything that is gone.

#include "HostResolver.h"

#include <QByteArray>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class HostLookup {
 public:
  using Addresses = std::vector<HostResolver::Address>;

  static std::shared_ptr<HostLookup> Start(std::shared_ptr<HostResolver> resolver,
                                           const QByteArray& host, int socketType);

  explicit HostLookup(QByteArray host) : host_(std::move(host)) {}
  HostLookup(const HostLookup&) = delete;
  HostLookup& operator=(const HostLookup&) = delete;

  const QByteArray& Host() const { return host_; }
  bool IsDone() const;
  // The addresses found, in the resolver's order; empty while not done or when it failed.
  Addresses Result() const;
  // Returns once the lookup is done (true) or Cancel was called (false).
  bool Wait();
  // Wakes every Wait; the lookup itself runs on to its end.
  void Cancel();

 private:
  void Finish(Addresses addresses);

  const QByteArray host_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  bool cancelled_ = false;
  Addresses addresses_;
};
