/*
 * Searches the parsed catalogue by place or id with linear scans, and joins a catalogue entry with
 * the price held by the store facade. The pointers handed out refer to elements of Products, so
 * they dangle once that vector reallocates or is destroyed.
 */
#include "game/account/in_app_product.h"

#include <algorithm>

#include "game/foundation/text/culture.h"
#include "game/foundation/text/format.h"
#include "game/services/iap/iap_manager.h"

namespace tovak::game {

std::string_view ProductPlaceName(ProductPlaces place) {
  switch (place) {
    case ProductPlaces::store: return "store";
    case ProductPlaces::remove_ads: return "remove_ads";
    case ProductPlaces::special_wheel: return "special_wheel";
  }
  // Reached when the value matches no enumerator, which a cast from an integer can produce.
  return "";
}

std::optional<std::string> InAppProduct::Price() const {
  const std::optional<IAPProductTemplate> known = IAPManager::Instance().GetProductByProductId(ProductId);
  if (!known) return std::nullopt;
  return Format("{0} {1}", {known->Price, known->CurrencyCode}, Culture::Current());
}

// Each product is tested once, so one that repeats a place is still listed once.
std::vector<const InAppProduct*> InAppProductList::GetProductsByPlace(std::string_view place) const {
  std::vector<const InAppProduct*> found;
  for (const InAppProduct& product : Products)
    if (std::find(product.Places.begin(), product.Places.end(), place) != product.Places.end()) found.push_back(&product);
  return found;
}

const InAppProduct* InAppProductList::GetProductById(std::string_view productId) const {
  for (const InAppProduct& product : Products)
    if (product.ProductId == productId) return &product;
  return nullptr;
}

}  // namespace tovak::game
