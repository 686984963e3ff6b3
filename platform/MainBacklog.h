#pragma once
// What one thread has handed the main thread through PostToMain and the main thread has not yet
// run, weighed in bytes as that thread estimates them. A thread that takes outside input as fast
// as it comes (datagrams) waits on it while the main thread is behind: its backlog stays bounded,
// and the input's own buffer drops what overflows, as it does under any overload.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

class MainBacklog {
 public:
  // While one lives, every post its thread makes counts in backlog, weighing weight bytes, until
  // the main thread has run it. The previous one of the thread counts again once it ends.
  class Counting {
   public:
    Counting(const std::shared_ptr<MainBacklog>& backlog, std::size_t weight);
    ~Counting();
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;

   private:
    friend class MainBacklog;
    const std::shared_ptr<MainBacklog>& backlog_;
    const std::size_t weight_;
    const Counting* previous_;
  };

  // One post's part of the backlog: taken as the post is queued, given back when it has run or
  // is dropped. Empty for a post from a thread that counts in none.
  class Share {
   public:
    Share() = default;
    // The calling thread's part for one post.
    static Share OfThisThread();
    Share(Share&& other) noexcept;
    Share& operator=(Share&& other) noexcept;
    ~Share() { Release(); }

   private:
    void Release();

    std::shared_ptr<MainBacklog> backlog_;
    std::size_t weight_ = 0;
  };

  std::size_t Posts() const { return posts_.load(std::memory_order_relaxed); }
  std::size_t Bytes() const { return bytes_.load(std::memory_order_relaxed); }
  // A thread is waiting in WaitWhileAbove.
  bool IsWaiting() const { return waiting_.load(); }

  // Returns at once while the backlog weighs no more than most bytes; past that, once it weighs
  // no more than resume (resume <= most), so that a waiting thread wakes for a batch rather than
  // for every post. False once Stop was called.
  bool WaitWhileAbove(std::size_t most, std::size_t resume);
  // Ends the wait, and every later one, at once.
  void Stop();

 private:
  void Add(std::size_t weight);
  void Remove(std::size_t weight);

  std::atomic<std::size_t> posts_{0};
  std::atomic<std::size_t> bytes_{0};
  // A post that leaves the backlog at resume_ or below wakes the waiting thread. The post
  // lowers bytes_ before it reads waiting_, the waiter sets waiting_ before it reads bytes_
  // (all sequentially consistent): one of them sees the other.
  std::atomic<bool> waiting_{false};
  std::atomic<std::size_t> resume_{0};
  std::atomic<bool> stopped_{false};
  std::mutex mutex_;
  std::condition_variable lighter_;
};
