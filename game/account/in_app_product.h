#pragma once
// The store catalogue ("iap_products"): what each store product grants and where it is offered. The
// purchasing service knows products only by id and price; everything else comes from this list.
//
// JSON: {"products": [{"productId": "gems_1", "items": [{"product_type": 0, "value": 500}],
//        "places": ["store"], "more": 20}], "rewarded": {"order": 2, "item": {...}}}
// Members missing from the JSON stay empty (no lists, 0, no rewarded item).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "game/foundation/persistence/json_converters.h"
#include "game/foundation/events/products.h"

namespace tovak::game {

// Where a product is offered: the places of a catalogue entry are these member names.
enum class ProductPlaces : int32_t { store = 0, remove_ads = 1, special_wheel = 2 };
// "store", "remove_ads", "special_wheel".
std::string_view ProductPlaceName(ProductPlaces place);

struct InAppProduct {
  std::string ProductId;
  std::vector<ProductItem> Items;  // what one purchase grants
  std::vector<std::string> Places;
  int32_t MorePercentage = 0;  // bonus label in percent; 0 shows none

  // "{price} {currency}" of the store facade's product (IAPManager::GetProductByProductId), the price in the
  // current culture's default number text; none when the store does not offer it. The facade must be
  // initialised and loaded (it throws otherwise). Main thread.
  std::optional<std::string> Price() const;

  static auto JsonFields() {
    return std::tuple{JsonField("productId", &InAppProduct::ProductId), JsonField("items", &InAppProduct::Items),
                      JsonField("places", &InAppProduct::Places), JsonField("more", &InAppProduct::MorePercentage)};
  }
};

// The free item of the store screen, granted for watching a rewarded video.
struct StoreRewardedItemModel {
  int32_t Order = 0;  // its position among the store's products
  ProductItem Item;

  static auto JsonFields() {
    return std::tuple{JsonField("order", &StoreRewardedItemModel::Order), JsonField("item", &StoreRewardedItemModel::Item)};
  }
};

struct InAppProductList {
  std::vector<InAppProduct> Products;
  std::optional<StoreRewardedItemModel> Rewarded;

  // Every product whose places hold `place` exactly (case-sensitive), in catalogue order. The pointers
  // point into this list.
  std::vector<const InAppProduct*> GetProductsByPlace(std::string_view place) const;
  std::vector<const InAppProduct*> GetProductsByPlace(ProductPlaces place) const {
    return GetProductsByPlace(ProductPlaceName(place));
  }
  // The first product with exactly this id, or nullptr. Points into this list.
  const InAppProduct* GetProductById(std::string_view productId) const;

  static auto JsonFields() {
    return std::tuple{JsonField("products", &InAppProductList::Products), JsonField("rewarded", &InAppProductList::Rewarded)};
  }
};

}  // namespace tovak::game
