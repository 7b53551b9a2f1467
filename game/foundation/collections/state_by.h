#pragma once
// StateBy<TState, TItem>: a state switch over groups of objects. Setting State deactivates every group
// and activates the groups that name the new state; IntState, for callers that can pass only an integer,
// picks a group by its position in the array instead. The two agree when the array holds one group per
// value in the order 0, 1, 2 ... Main thread only.

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/foundation/collections/items_by.h"

namespace tovak::game {

template <class TState, class TItem>
class StateBy {
  static_assert(std::is_enum_v<TState>, "states are an enumeration");

 public:
  using Group = ItemsBy<TState, TItem>;

  StateBy() = default;
  // The groups as the layout lists them (several may name one state, a state may have none) and the
  // state they start in. Nothing is switched until a state is set.
  explicit StateBy(std::vector<Group> states, TState initial = TState{})
      : states_(std::move(states)), state_(initial) {}

  const std::vector<Group>& States() const { return states_; }

  TState State() const { return state_; }
  void SetState(TState value) { UpdateItems(value, false); }

  // A negative value set last, else the integer of State.
  int32_t IntState() const { return negative_state_ < 0 ? negative_state_ : static_cast<int32_t>(state_); }
  // Below 0: every group off, State kept. Otherwise UpdateItems(value).
  void SetIntState(int32_t value) {
    if (value < 0) {
      negative_state_ = value;
      DeactivateAllStates();
      return;
    }
    UpdateItems(value, false);
  }

  // Every group off, then every group naming `value` on, in array order. Setting the current state
  // again switches the groups again; isForce changes nothing.
  void UpdateItems(TState value, bool isForce = false) {
    (void)isForce;
    DeactivateAllStates();
    for (const Group& group : states_)
      if (Compare(group.State(), value)) group.Set(true);
    state_ = value;
    negative_state_ = static_cast<int32_t>(value);
  }

  // Only the group at array position `index` on, whatever state it names; State becomes the value whose
  // integer is index. Nothing happens for an index outside the array.
  // NOTE: an index past the enumeration's declared values is not supported; State would read an
  // undeclared value.
  void UpdateItems(int32_t index, bool isForce = false) {
    (void)isForce;
    if (index < 0 || static_cast<size_t>(index) >= states_.size()) return;
    DeactivateAllStates();
    states_[static_cast<size_t>(index)].Set(true);
    state_ = static_cast<TState>(index);
    negative_state_ = index;
  }

  void DeactivateAllStates() {
    for (const Group& group : states_) group.Set(false);
  }

  // Every group of another state off; the groups of `except` are left as they are.
  void DeactivateAllStatesExcept(TState except) {
    for (const Group& group : states_)
      if (!Compare(group.State(), except)) group.Set(false);
  }

  static bool Compare(TState first, TState second) { return first == second; }

 private:
  std::vector<Group> states_;
  TState state_{};
  int32_t negative_state_ = 0;
};

}  // namespace tovak::game
