#pragma once
// Runs a function on the main thread once for each Wake(), from any thread: the taker of a queue
// of the caller's own (LatestValueQueue), woken when a value arrives and it is not yet due. One
// event of Qt's a wake, and nothing queued beside it: cheaper than PostToMain where the values
// wait elsewhere anyway, and, unlike it, ordered only with the events Qt delivers.
//
// Made and destroyed on the main thread; a wake still on its way when it is destroyed runs
// nothing.

#include <functional>
#include <memory>
#include <vector>

class MainThreadWake {
 public:
  struct State;

  explicit MainThreadWake(std::function<void()> function);
  ~MainThreadWake();
  MainThreadWake(const MainThreadWake&) = delete;
  MainThreadWake& operator=(const MainThreadWake&) = delete;

  // Any thread, while this object lives.
  void Wake() const;

  // While one lives on a thread, that thread's wakes wait for its end and each object is woken
  // once then: a thread that handles a batch of input (the datagrams a socket holds) hands the
  // main thread one wake for all of it.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    friend class MainThreadWake;
    std::vector<std::shared_ptr<State>> wakes_;
    Batch* outer_;
  };

 private:
  std::shared_ptr<State> state_;
};
