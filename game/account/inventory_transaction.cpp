/*
 * Stamps a new transaction with the current UTC second and hashes the same four fields that
 * operator== compares, so equal transactions hash alike.
 */
#include "game/account/inventory_transaction.h"

#include "game/foundation/text/date_utils.h"

namespace tovak::game {

InventoryTransaction::InventoryTransaction(OperationType operation, game::ProductType productType, int64_t amount)
    : operation_(operation), product_type_(productType), amount_(amount), unix_timestamp_(DateUtils::CurrentUTCTimeToSecond()) {}

}  // namespace tovak::game

size_t std::hash<tovak::game::InventoryTransaction>::operator()(const tovak::game::InventoryTransaction& t) const noexcept {
  size_t seed = 0;
  // Mixing in the shifted seed makes field order count, so swapping the operation and product
  // numbers normally changes the hash.
  auto combine = [&seed](size_t value) { seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); };
  combine(std::hash<int32_t>{}(static_cast<int32_t>(t.Operation())));
  combine(std::hash<int32_t>{}(static_cast<int32_t>(t.ProductType())));
  combine(std::hash<int64_t>{}(t.Amount()));
  combine(std::hash<int64_t>{}(t.UnixTimestamp()));
  return seed;
}
