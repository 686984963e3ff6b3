#pragma once
// How far the routing of one preset's keys has come: it moves on when the preset gets new
// elements and when one of its elements changes its mode, address or topics, so that an index of
// the preset's keys knows when it is out of date, and a change in one preset leaves the indexes
// of the others as they are. Values are drawn from one sequence for the whole process, so a
// preset made where another one was never shows that one's value. Main thread only.

#include <cstdint>

class RoutingRevision {
 public:
  RoutingRevision() { Advance(); }
  RoutingRevision(const RoutingRevision&) = delete;
  RoutingRevision& operator=(const RoutingRevision&) = delete;

  std::uint64_t Value() const { return value_; }
  void Advance() { value_ = ++last_; }

 private:
  std::uint64_t value_ = 0;
  static inline std::uint64_t last_ = 0;
};
