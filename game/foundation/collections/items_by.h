#pragma once
// ItemsBy<TState, TItem>: one group of a state switch: a state value and the objects shown together for
// it. TItem is a component type (its object is switched) or GameObject. Main thread only.

#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace tovak::game {

template <class TState, class TItem>
class ItemsBy {
  static_assert(std::is_base_of_v<engine::Component, TItem> || std::is_same_v<TItem, engine::GameObject>,
                "a group switches components' objects or objects");

 public:
  ItemsBy() = default;
  ItemsBy(TState state, std::vector<engine::Ref<TItem>> items) : state_(state), items_(std::move(items)) {}

  TState State() const { return state_; }
  const std::vector<engine::Ref<TItem>>& Items() const { return items_; }

  // Sets the active flag of every item's object in order; empty or destroyed entries are skipped.
  void Set(bool isActive) const {
    for (const engine::Ref<TItem>& item : items_) {
      TItem* target = item.get();
      if (!target) continue;
      if constexpr (std::is_same_v<TItem, engine::GameObject>) target->SetActive(isActive);
      else target->gameObject()->SetActive(isActive);
    }
  }

 private:
  TState state_{};
  std::vector<engine::Ref<TItem>> items_;
};

}  // namespace tovak::game
