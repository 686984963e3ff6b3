#pragma once
// Values that one thread hands the main thread where only the last value of each key matters:
// what a control shows. A value for a key that already waits takes the waiting one's place, and
// that key's turn moves to the back, so the taker finds each key once, in the order of its latest
// arrival, and the controls end as the whole stream would have left them however long the taker
// was away. A key is a name and a shape: values the consumer treats differently (one it would
// apply, one it would drop) never replace each other.
//
// Bounded in keys and in bytes (as the pusher weighs its values): past a bound the oldest keys
// go, never the newest value.
//
// One taker at a time: the pusher that finds no taker scheduled (Push returns true) schedules
// one, whose TakeAll runs until nothing remains, including what is pushed while it hands values
// over. So a burst costs one hand-off, not one each, and a taker whose handler runs a nested
// event loop is never overtaken by a second one.

#include <QHash>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <vector>

// What a LatestValueQueue holds and has held.
struct LatestValueFigures {
  std::size_t keys = 0;
  std::size_t bytes = 0;
  // The most keys and bytes that ever waited at once.
  std::size_t largestKeys = 0;
  std::size_t largestBytes = 0;
  // Values pushed, values that took a waiting one's place, and keys that went past a bound.
  std::size_t pushed = 0;
  std::size_t replaced = 0;
  std::size_t dropped = 0;
};

template <class Value>
class LatestValueQueue {
 public:
  LatestValueQueue(std::size_t maxKeys, std::size_t maxBytes)
      : maxKeys_(maxKeys), maxBytes_(maxBytes) {}
  ~LatestValueQueue() {
    Node* node = head_;
    while (node != nullptr)
      delete std::exchange(node, node->next);
    while (spare_ != nullptr)
      delete std::exchange(spare_, spare_->next);
  }
  LatestValueQueue(const LatestValueQueue&) = delete;
  LatestValueQueue& operator=(const LatestValueQueue&) = delete;

  // Any thread. True when no taker was scheduled: the caller schedules one now.
  bool Push(const QString& name, std::uint32_t shape, Value value, std::size_t weight) {
    Value replaced{};
    std::lock_guard lock(mutex_);
    ++pushedCount_;
    Node* node = Find(name, shape);
    if (node != nullptr) {
      replaced = std::exchange(node->value, std::move(value));
      bytes_ = bytes_ - node->weight + weight;
      node->weight = weight;
      ++replacedCount_;
      Unlink(node);
      Append(node);
    } else {
      node = NewNode();
      node->name = name;
      node->shape = shape;
      node->value = std::move(value);
      node->weight = weight;
      bytes_ += weight;
      ++size_;
      Append(node);
      if (indexed_) {
        index_.insert(Key{node->name, shape}, node);
      } else if (size_ > kScanned) {
        BuildIndex();
      }
    }
    while ((size_ > maxKeys_ || bytes_ > maxBytes_) && head_ != node) {
      Release(TakeFront());
      ++droppedCount_;
    }
    largest_ = std::max(largest_, size_);
    largestBytes_ = std::max(largestBytes_, bytes_);
    return !std::exchange(takerScheduled_, true);
  }

  // The taker's turn, on the main thread: hands each value to use, oldest first, until nothing
  // remains (true: the turn is over, and the next Push schedules a new taker) or the turn has
  // lasted budget (false: the caller schedules the taker again, and the rest keeps its place).
  template <class Use>
  bool TakeAll(std::chrono::steady_clock::duration budget, Use&& use) {
    // Counted from the end of the first chunk: a turn that takes one chunk reads no clock.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // Made only as they are taken: a turn of one value builds one.
    alignas(Value) std::byte storage[kChunk * sizeof(Value)];
    Value* const taken = reinterpret_cast<Value*>(storage);
    // The turn ends only once everything taken has been used: a value pushed while use runs (a
    // nested event loop in it) waits for this taker rather than scheduling a second one, which
    // would apply it before this one applies an older value of the same key.
    const auto endIfEmpty = [this] {
      if (head_ != nullptr) return false;
      takerScheduled_ = false;
      return true;
    };
    for (;;) {
      std::size_t count = 0;
      bool more = false;
      {
        std::lock_guard lock(mutex_);
        if (endIfEmpty()) return true;
        for (; count < kChunk && head_ != nullptr; ++count) {
          Node* node = TakeFront();
          ::new (static_cast<void*>(taken + count)) Value(std::move(node->value));
          Release(node);
        }
        more = head_ != nullptr;
      }
      for (std::size_t i = 0; i < count; ++i) {
        Value* value = std::launder(taken + i);
        use(std::move(*value));
        std::destroy_at(value);
      }
      if (!more) {
        std::lock_guard lock(mutex_);
        if (endIfEmpty()) return true;
      }
      const auto now = std::chrono::steady_clock::now();
      if (!deadline) {
        // A budget beyond the clock's range stands for no bound.
        deadline = budget < std::chrono::steady_clock::time_point::max() - now
                       ? now + budget
                       : std::chrono::steady_clock::time_point::max();
      } else if (now >= *deadline) {
        return false;
      }
    }
  }

  using Figures = LatestValueFigures;
  Figures Now() const {
    std::lock_guard lock(mutex_);
    return {size_, bytes_, largest_, largestBytes_, pushedCount_, replacedCount_, droppedCount_};
  }

 private:
  struct Node {
    QString name;
    std::uint32_t shape = 0;
    Value value{};
    std::size_t weight = 0;
    Node* previous = nullptr;
    Node* next = nullptr;
  };
  struct Key {
    QString name;
    std::uint32_t shape;
    bool operator==(const Key& other) const { return shape == other.shape && name == other.name; }
    friend std::size_t qHash(const Key& key, std::size_t seed) {
      return qHash(key.name, seed) ^ key.shape;
    }
  };

  // While the main thread keeps up a few keys wait at most: found by comparing, not hashing.
  static constexpr std::size_t kScanned = 16;
  // Nodes kept for reuse, so that a steady stream allocates none.
  static constexpr std::size_t kSpareNodes = 64;
  // Values taken under one lock.
  static constexpr std::size_t kChunk = 64;

  Node* Find(const QString& name, std::uint32_t shape) const {
    if (indexed_) return index_.value(Key{name, shape}, nullptr);
    for (Node* node = tail_; node != nullptr; node = node->previous) {
      if (node->shape == shape && node->name == name) return node;
    }
    return nullptr;
  }

  void BuildIndex() {
    index_.reserve(static_cast<qsizetype>(size_) * 2);
    for (Node* node = head_; node != nullptr; node = node->next)
      index_.insert(Key{node->name, node->shape}, node);
    indexed_ = true;
  }

  void Append(Node* node) {
    node->previous = tail_;
    node->next = nullptr;
    if (tail_ != nullptr) {
      tail_->next = node;
    } else {
      head_ = node;
    }
    tail_ = node;
  }

  void Unlink(Node* node) {
    (node->previous != nullptr ? node->previous->next : head_) = node->next;
    (node->next != nullptr ? node->next->previous : tail_) = node->previous;
  }

  Node* TakeFront() {
    Node* node = head_;
    Unlink(node);
    --size_;
    bytes_ -= node->weight;
    if (indexed_) {
      if (size_ == 0) {
        index_.clear();
        indexed_ = false;
      } else {
        index_.remove(Key{node->name, node->shape});
      }
    }
    return node;
  }

  Node* NewNode() {
    if (spare_ == nullptr) return new Node;
    --spareCount_;
    return std::exchange(spare_, spare_->next);
  }

  // The node's value is gone or taken; its name goes with it.
  void Release(Node* node) {
    if (spareCount_ == kSpareNodes) {
      delete node;
      return;
    }
    node->name.clear();
    node->value = Value{};
    node->next = spare_;
    spare_ = node;
    ++spareCount_;
  }

  mutable std::mutex mutex_;
  const std::size_t maxKeys_;
  const std::size_t maxBytes_;
  Node* head_ = nullptr;  // the oldest
  Node* tail_ = nullptr;  // the newest
  Node* spare_ = nullptr;
  std::size_t spareCount_ = 0;
  std::size_t size_ = 0;
  std::size_t bytes_ = 0;
  bool indexed_ = false;
  QHash<Key, Node*> index_;
  bool takerScheduled_ = false;
  std::size_t largest_ = 0;
  std::size_t largestBytes_ = 0;
  std::size_t pushedCount_ = 0;
  std::size_t replacedCount_ = 0;
  std::size_t droppedCount_ = 0;
};
