/*
 * Turns the economy enumerations into text and product amounts into JSON and back. The name
 * functions share one fallback, the number's digits, so an unknown value stays visible in the
 * output instead of becoming empty. EconomyPlacePath() builds on EconomyPlaceName(), so a new
 * place needs its text in one spot only.
 */
#include "game/foundation/events/products.h"

#include <cctype>

#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {

std::string EconomyPlaceName(EconomyPlace place) {
  switch (place) {
    case EconomyPlace::None: return "None";
    case EconomyPlace::Play: return "Play";
    case EconomyPlace::Purchase: return "Purchase";
    case EconomyPlace::FortuneWheel: return "FortuneWheel";
    case EconomyPlace::Rewarded: return "Rewarded";
    case EconomyPlace::BonusBar: return "BonusBar";
    case EconomyPlace::LevelUp: return "LevelUp";
    case EconomyPlace::Welcome: return "Welcome";
    case EconomyPlace::Insurance: return "Insurance";
    case EconomyPlace::InsufficientBonusStore: return "InsufficientBonusStore";
    case EconomyPlace::InsufficientBalance: return "InsufficientBalance";
    case EconomyPlace::LuckyChest: return "LuckyChest";
    case EconomyPlace::EndlessChain: return "EndlessChain";
    case EconomyPlace::SpecialWheel: return "SpecialWheel";
  }
  // A cast value of 13, one past SpecialWheel, gives "13".
  return std::to_string(static_cast<int32_t>(place));
}

std::string EconomyPlacePath(EconomyPlace place) {
  const std::string name = EconomyPlaceName(place);
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    // The character functions are undefined for negative values, which a plain char can hold.
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (std::isupper(c)) {
      // No underscore before the first letter: "BonusBar" becomes "bonus_bar". Digits from the
      // fallback pass through unchanged.
      if (i > 0) out += '_';
      out += static_cast<char>(std::tolower(c));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string ProductTypeName(ProductType type) {
  switch (type) {
    case ProductType::Gem: return "Gem";
    case ProductType::RemoveAds: return "RemoveAds";
    case ProductType::SpecialWheel: return "SpecialWheel";
    case ProductType::LuckyChest: return "LuckyChest";
  }
  return std::to_string(static_cast<int32_t>(type));
}

std::string AuthenticationTypeName(AuthenticationType type) {
  switch (type) {
    case AuthenticationType::Guest: return "Guest";
    case AuthenticationType::SocialAccount: return "Facebook";
    case AuthenticationType::GameAccount: return "Google";
    case AuthenticationType::SystemAccount: return "Apple";
  }
  return std::to_string(static_cast<int32_t>(type));
}

// The enumeration is written as its number, so renumbering ProductType would change what stored
// data means.
void to_json(nlohmann::json& j, const ProductItem& item) {
  j = nlohmann::json{{"product_type", static_cast<int32_t>(item.ProductType())}, {"value", item.Value()}};
}

void to_json(nlohmann::ordered_json& j, const ProductItem& item) {
  j = nlohmann::ordered_json{{"product_type", static_cast<int32_t>(item.ProductType())}, {"value", item.Value()}};
}

void from_json(const nlohmann::json& j, ProductItem& item) {
  // Starting from a fresh item means a missing or null member gives Gem or 0, not what the
  // caller's object held before.
  item = ProductItem();
  // NOTE: through the typed reader, so a fraction or an amount beyond 64 bits fails instead of being cast.
  if (auto it = j.find("product_type"); it != j.end() && !it->is_null()) {
    ProductType type = ProductType::Gem;
    ReadJson(*it, type);
    item.SetProductType(type);
  }
  // Read into a local first, so a failed read leaves the value at 0; the product type may already
  // be set by then.
  if (auto it = j.find("value"); it != j.end() && !it->is_null()) {
    int64_t value = 0;
    ReadJson(*it, value);
    item.SetValue(value);
  }
}

}  // namespace tovak::game
