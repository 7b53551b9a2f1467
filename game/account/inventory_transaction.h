#pragma once
// InventoryTransaction: one immutable step of an inventory change (add or subtract an amount of one
// product), stamped with the UTC second it was made.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "game/foundation/events/products.h"

namespace tovak::game {

enum class OperationType : int32_t { Add = 0, Subtract = 1 };

class InventoryTransaction {
 public:
  // Stamps DateUtils' current UTC time in whole seconds.
  InventoryTransaction(OperationType operation, game::ProductType productType, int64_t amount);

  OperationType Operation() const { return operation_; }
  game::ProductType ProductType() const { return product_type_; }
  int64_t Amount() const { return amount_; }
  int64_t UnixTimestamp() const { return unix_timestamp_; }

  friend bool operator==(const InventoryTransaction&, const InventoryTransaction&) = default;

 private:
  OperationType operation_;
  game::ProductType product_type_;
  int64_t amount_;
  int64_t unix_timestamp_;
};

}  // namespace tovak::game

template <>
struct std::hash<tovak::game::InventoryTransaction> {
  size_t operator()(const tovak::game::InventoryTransaction& t) const noexcept;
};
