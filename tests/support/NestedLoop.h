#pragma once
// A nested event loop, as a modal dialog runs one, for tests of what runs inside it. Should the
// call that ends it never come, it ends after a bound: the test then fails rather than hangs.

#include <QEventLoop>
#include <QTimer>

#include <chrono>

class NestedLoop {
 public:
  // Runs the loop until Quit or the bound; true when Quit ended it.
  bool Run(std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    QEventLoop loop;
    QTimer::singleShot(bound, &loop, &QEventLoop::quit);
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
    return quit_;
  }
  // Ends the running loop; nothing when none runs.
  void Quit() {
    if (loop_ == nullptr) return;
    quit_ = true;
    loop_->quit();
  }

 private:
  QEventLoop* loop_ = nullptr;
  bool quit_ = false;
};
