/*
 * Keeps count of queued posts and their bytes so that a producing thread can pause while too much
 * waits. A Counting marks its thread, a Share taken there adds its weight and gives it back on
 * release, and that release can wake the thread held in WaitWhileAbove.
 */
#include "MainBacklog.h"

#include <utility>

namespace {

// The innermost Counting of this thread; posts from a thread without one count nowhere.
thread_local const MainBacklog::Counting* currentCounting = nullptr;

}  // namespace

MainBacklog::Counting::Counting(const std::shared_ptr<MainBacklog>& backlog, std::size_t weight)
    : backlog_(backlog), weight_(weight), previous_(currentCounting) {
  currentCounting = this;
}

// Nested Countings must end in reverse order of their creation, or currentCounting is left
// pointing at a dead one.
MainBacklog::Counting::~Counting() { currentCounting = previous_; }

MainBacklog::Share MainBacklog::Share::OfThisThread() {
  Share share;
  const Counting* counting = currentCounting;
  if (counting == nullptr || !counting->backlog_) return share;
  share.backlog_ = counting->backlog_;
  share.weight_ = counting->weight_;
  share.backlog_->Add(share.weight_);
  return share;
}

// Moving empties the other's backlog_, so its Release does nothing and the weight is given back
// once.
MainBacklog::Share::Share(Share&& other) noexcept
    : backlog_(std::move(other.backlog_)), weight_(other.weight_) {}

MainBacklog::Share& MainBacklog::Share::operator=(Share&& other) noexcept {
  if (this != &other) {
    Release();
    backlog_ = std::move(other.backlog_);
    weight_ = other.weight_;
  }
  return *this;
}

void MainBacklog::Share::Release() {
  if (!backlog_) return;
  backlog_->Remove(weight_);
  backlog_.reset();
}

bool MainBacklog::WaitWhileAbove(std::size_t most, std::size_t resume) {
  if (bytes_.load(std::memory_order_relaxed) <= most) {
    return !stopped_.load(std::memory_order_relaxed);
  }
  std::unique_lock lock(mutex_);
  // Stored before waiting_, so a Remove that sees the waiter also sees its threshold.
  resume_.store(resume);
  waiting_.store(true);
  lighter_.wait(lock, [&] { return stopped_.load() || bytes_.load() <= resume; });
  waiting_.store(false);
  return !stopped_.load();
}

void MainBacklog::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_.store(true);
  }
  lighter_.notify_all();
}

void MainBacklog::Add(std::size_t weight) {
  posts_.fetch_add(1, std::memory_order_relaxed);
  bytes_.fetch_add(weight, std::memory_order_relaxed);
}

void MainBacklog::Remove(std::size_t weight) {
  posts_.fetch_sub(1, std::memory_order_relaxed);
  // fetch_sub returns the value before the subtraction: 100 bytes less a weight of 30 gives left =
  // 70.
  const std::size_t left = bytes_.fetch_sub(weight) - weight;
  if (waiting_.load() && left <= resume_.load()) {
    // Taken so that the waiter is either before its test of bytes_ or inside its wait.
    std::lock_guard lock(mutex_);
    lighter_.notify_all();
  }
}
