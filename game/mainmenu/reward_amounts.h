#pragma once
// Reward amounts as the reward popups and the round flow compute them: sums of product items kept per
// product type, a value times a configured multiplier, and the amount a count-up shows part-way. All in
// exact 64-bit integer arithmetic that holds at the 64-bit limits instead of wrapping, so a large reward
// is never rounded through a float. Thread-safe.

#include <cstdint>
#include <vector>

#include "game/foundation/events/products.h"

namespace tovak::game {

// The items summed per product type, in the order each type first appears; amounts past the 64-bit
// range hold at the limit. Empty for no items.
std::vector<ProductItem> SumByProductType(const std::vector<ProductItem>& items);

// The summed value of the items of `type` (0 when there are none).
int64_t SumOfType(const std::vector<ProductItem>& items, ProductType type);

// value x multiplier, truncated toward zero, computed exactly from the float's own value (3 x 2.5 = 7);
// held at the 64-bit limits. A multiplier that is not finite gives 0.
int64_t MultiplyValue(int64_t value, float multiplier);

// What a count-up from 0 to `total` shows at `progress` (0 to 1, clamped): total x progress truncated
// toward zero, exact for every 64-bit total; `total` itself at progress 1.
int64_t CountedUpAmount(int64_t total, double progress);

// What is still owed of `owed` once `paid` has been paid: per product type, the owed sum less the paid sum,
// only the types with something left, in the order of `owed`.
std::vector<ProductItem> ItemsLeftToPay(const std::vector<ProductItem>& owed, const std::vector<ProductItem>& paid);

// What paying `items` hands to the inventory: their sums per product type, or one Gem of 0 for no items.
std::vector<ProductItem> PaidItems(const std::vector<ProductItem>& items);

}  // namespace tovak::game
