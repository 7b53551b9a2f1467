/*
 * Fills a tile from its product and refreshes the bonus label when the locale changes. The gem
 * amount and the price are written only by SetProduct.
 */
#include "game/shell/widgets/store_item.h"

#include <exception>
#include <utility>

#include "engine/localization/localization.h"
#include "game/foundation/text/localization_utils.h"
#include "game/foundation/text/string_utils.h"
#include "game/services/iap/iap_manager.h"

namespace tovak::game {
namespace {

// The store's price text; empty while the store is not loaded or does not sell the product.
std::string PriceOf(const InAppProduct& product) {
  // A price lookup that throws counts as no price, so the rest of the tile still shows.
  try {
    return product.Price().value_or(std::string());
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

void StoreItem::SetProduct(InAppProduct product) {
  product_ = std::move(product);
  for (const ProductItem& item : product_->Items) {
    // The first gem item supplies the amount and ends the search; a product without one leaves the
    // text as it was.
    if (item.ProductType() != ProductType::Gem) continue;
    if (diamondTxt) diamondTxt->text = StringUtils::ToDotNumber(item.Value());
    break;
  }
  UpdateMoreLabel();
  if (priceText) priceText->text = PriceOf(*product_);
}

void StoreItem::UpdateMoreLabel() {
  if (!product_ || !moreText) return;
  // Hiding matters for a reused tile, whose previous product may have had a bonus.
  const bool shown = product_->MorePercentage > 0;
  moreText->gameObject()->SetActive(shown);
  if (shown) moreText->text = LocalizationUtils::GetLocalizedString(moreLabelKey, {product_->MorePercentage});
}

void StoreItem::OnPurchaseBtnClicked() {
  if (product_) IAPManager::Instance().Purchase(product_->ProductId);
}

void StoreItem::OnEnable() {
  locale_subscription_ = engine::Localization::LocaleChanged().Subscribe([this](const std::string&) { UpdateMoreLabel(); });
}

void StoreItem::OnDisable() { locale_subscription_.Reset(); }

}  // namespace tovak::game
