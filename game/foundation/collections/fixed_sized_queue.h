#pragma once
// FixedSizedQueue<T>: a first-in-first-out queue that drops its oldest entries to stay within Limit.
// Not synchronised: one thread at a time.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <utility>

namespace tovak::game {

template <class T>
class FixedSizedQueue {
 public:
  using const_iterator = typename std::deque<T>::const_iterator;

  // std::invalid_argument for a limit below 1.
  explicit FixedSizedQueue(int32_t limit) { SetLimit(limit); }

  int32_t Limit() const { return limit_; }
  // A lower limit drops nothing now; the next Enqueue drops the oldest entries down to Limit - 1.
  // std::invalid_argument for a limit below 1 (Enqueue would have nothing left to drop).
  void SetLimit(int32_t limit) {
    if (limit < 1) throw std::invalid_argument("Limit must be at least 1");
    limit_ = limit;
  }

  // Drops the oldest entries (without notice) while the queue holds Limit or more, then appends.
  void Enqueue(T item) {
    while (items_.size() >= static_cast<size_t>(limit_)) items_.pop_front();
    items_.push_back(std::move(item));
  }
  // std::logic_error when empty.
  T Dequeue() {
    if (items_.empty()) throw std::logic_error("Queue empty.");
    T item = std::move(items_.front());
    items_.pop_front();
    return item;
  }
  // std::logic_error when empty.
  const T& Peek() const {
    if (items_.empty()) throw std::logic_error("Queue empty.");
    return items_.front();
  }
  size_t Count() const { return items_.size(); }
  void Clear() { items_.clear(); }

  // Oldest first.
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

 private:
  std::deque<T> items_;
  int32_t limit_ = 1;
};

}  // namespace tovak::game
