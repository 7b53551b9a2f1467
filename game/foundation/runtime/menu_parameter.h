#pragma once
// MenuParameter: the argument a menu is shown with (an `Args` record of the menu, or nothing). It holds a
// copy of the value and knows whether two parameters are equal: both empty, or of one type that compares
// equal. Values of a type without `==` are never equal to one another, as two argument objects made
// apart are distinct. Main thread only, like the menus that read it.

#include <any>
#include <concepts>
#include <typeinfo>
#include <utility>

namespace tovak::game {

class MenuParameter {
 public:
  MenuParameter() = default;
  template <class T>
    requires(!std::same_as<std::decay_t<T>, MenuParameter> && !std::same_as<std::decay_t<T>, std::any>)
  MenuParameter(T value)  // NOLINT: a menu's argument converts where a parameter is asked
      : value_(std::move(value)), equals_(&EqualsOf<T>) {}
  // From an untyped value; never equal to another non-empty parameter.
  explicit MenuParameter(std::any value) : value_(std::move(value)) {}

  bool HasValue() const { return value_.has_value(); }
  const std::type_info& Type() const { return value_.type(); }
  // The value when it is a T; nullptr otherwise (also when empty).
  template <class T>
  const T* Get() const {
    return std::any_cast<T>(&value_);
  }
  const std::any& Value() const { return value_; }

  friend bool operator==(const MenuParameter& a, const MenuParameter& b) {
    if (!a.HasValue() || !b.HasValue()) return a.HasValue() == b.HasValue();
    return a.equals_ && a.equals_ == b.equals_ && a.equals_(a.value_, b.value_);
  }

 private:
  template <class T>
  static bool EqualsOf(const std::any& a, const std::any& b) {
    if constexpr (std::equality_comparable<T>) {
      return *std::any_cast<T>(&a) == *std::any_cast<T>(&b);
    } else {
      return false;
    }
  }

  std::any value_;
  bool (*equals_)(const std::any&, const std::any&) = nullptr;
};

}  // namespace tovak::game
