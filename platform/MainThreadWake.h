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

class MainThreadWake {
 public:
  explicit MainThreadWake(std::function<void()> function);
  ~MainThreadWake();
  MainThreadWake(const MainThreadWake&) = delete;
  MainThreadWake& operator=(const MainThreadWake&) = delete;

  // Any thread, while this object lives.
  void Wake() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};
