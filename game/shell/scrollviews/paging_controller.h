#pragma once
// PagingController: an index pager that draws nothing. It holds a page count, the current index and the
// rule at the ends (wrap or stop), and announces every change; its owner turns the index into what is
// shown. Main thread only.

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace tovak::game {

class PagingController : public engine::Behaviour {
 public:
  enum class TransitionType : int32_t { Looped = 0, Limited = 1 };

  // The new index after every change, and on Setup and Notify; handlers run in subscription order.
  engine::Event<int32_t> OnPageChanged;

  // Stores the rule and the count and moves to currentIndex (at most count - 1), announcing it even when
  // it did not change. With a count of 0 the index is -1.
  void Setup(int32_t count, TransitionType transitionType, int32_t currentIndex = 0);
  // One page on or back: wrapping (Looped) or stopping silently at the ends (Limited).
  void Next();
  void Previous();
  // Announces the current index again.
  void Notify() { OnPageChanged.Invoke(current_index_); }

  int32_t CurrentIndex() const { return current_index_; }
  int32_t MaxIndex() const { return max_index_; }
  TransitionType GetTransitionType() const { return transition_type_; }

 private:
  TransitionType transition_type_ = TransitionType::Looped;
  int32_t max_index_ = 0;
  int32_t current_index_ = 0;
};

}  // namespace tovak::game
