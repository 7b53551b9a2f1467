#pragma once
// AnalyticRecordQueue<T>: the analytics provider's first-in-first-out backlog of at most Limit records,
// dropping the oldest at the limit, kept in a ring of slots made once. A slot handed out by Push keeps
// the buffers of the record it held before (its texts and parameter list), so a writer that assigns into
// it allocates nothing once the ring has been round; Pop hands the oldest slot's contents over by swap,
// for the same reason. Not synchronised: one thread at a time.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tovak::game {

template <class T>
class AnalyticRecordQueue {
 public:
  // std::invalid_argument for a limit below 1.
  explicit AnalyticRecordQueue(int32_t limit) {
    if (limit < 1) throw std::invalid_argument("Limit must be at least 1");
    slots_.resize(static_cast<size_t>(limit));
  }

  size_t Limit() const { return slots_.size(); }
  size_t Count() const { return count_; }

  // The slot of a new newest record, holding whatever it held last (the caller overwrites it); at the
  // limit the oldest record is dropped for it.
  T& Push() {
    if (count_ == slots_.size()) {
      head_ = Next(head_);
      --count_;
    }
    T& slot = slots_[(head_ + count_) % slots_.size()];
    ++count_;
    return slot;
  }

  // Takes the oldest record out by swapping it with `into` (whose old contents stay behind in the ring
  // for reuse). std::logic_error when empty.
  void Pop(T& into) {
    if (count_ == 0) throw std::logic_error("Queue empty.");
    T& slot = slots_[head_];
    head_ = Next(head_);
    --count_;
    using std::swap;
    swap(slot, into);
  }

 private:
  size_t Next(size_t index) const { return index + 1 == slots_.size() ? 0 : index + 1; }

  std::vector<T> slots_;
  size_t head_ = 0;
  size_t count_ = 0;
};

}  // namespace tovak::game
