#pragma once
// How the popups of the round read their argument record: the record itself, or a std::shared_ptr to it
// (to const or not), which is how a caller passes a record of a derived type. Main thread only.

#include <memory>

#include "game/foundation/runtime/menu_parameter.h"

namespace tovak::game {

// The parameter's T; nullptr when it holds none.
template <class T>
std::shared_ptr<const T> ArgsOf(const MenuParameter& param) {
  if (const auto* shared = param.Get<std::shared_ptr<const T>>()) return *shared;
  if (const auto* shared = param.Get<std::shared_ptr<T>>()) return *shared;
  if (const auto* value = param.Get<T>()) return std::make_shared<const T>(*value);
  return nullptr;
}

}  // namespace tovak::game
