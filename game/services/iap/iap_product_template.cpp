/*
 * Fills the numbered slots of one template by position, so the argument list must keep the same
 * order as the slots.
 */
#include "game/services/iap/iap_product_template.h"

#include "game/foundation/text/format.h"

namespace tovak::game {

std::string IAPProductTemplate::ToString() const {
  return Format(
      "[IAPProductTemplate: Title={0}, FormatedPrice={1}, CurrencyCode={2}, ProductId={3}, Price={4}, Tax={5}, "
      "StoreName={6}]",
      {Title, FormatedPrice, CurrencyCode, ProductId, Price, Tax, StoreName}, Culture::Current());
}

}  // namespace tovak::game
