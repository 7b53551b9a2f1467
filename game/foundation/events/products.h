#pragma once
// The shared records and enumerations of the economy: product types, the product amount that is the unit
// of every price, reward and inventory entry, the economy places and the sign-in kinds.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace tovak::game {

enum class ProductType : int32_t { Gem = 0, RemoveAds = 1, SpecialWheel = 2, LuckyChest = 3 };

enum class EconomyPlace : int32_t {
  None = -1,
  Play = 0,
  Purchase = 1,
  FortuneWheel = 2,
  Rewarded = 3,
  BonusBar = 4,
  LevelUp = 5,
  Welcome = 6,
  Insurance = 7,
  InsufficientBonusStore = 8,
  InsufficientBalance = 9,
  LuckyChest = 10,
  EndlessChain = 11,
  SpecialWheel = 12,
};

// The sign-in kinds, by role: a guest known by the device, a linked social network account, the
// platform's game account, the operating system's own account. The numbers are fixed.
enum class AuthenticationType : int32_t { Guest = 0, SocialAccount = 1, GameAccount = 2, SystemAccount = 3 };

// Member names as written ("FortuneWheel"); the snake-case form is the balance analytics' "path".
std::string EconomyPlaceName(EconomyPlace place);
std::string EconomyPlacePath(EconomyPlace place);  // "fortune_wheel", "level_up"
std::string ProductTypeName(ProductType type);
// The kind's name text as logged and sent to analytics (lower-cased there): fixed texts that stay as they
// are whatever the enumerators are called; a number outside the kinds gives its digits.
std::string AuthenticationTypeName(AuthenticationType type);

class IProductModel {
 public:
  virtual ~IProductModel() = default;
  virtual game::ProductType ProductType() const = 0;
  virtual int64_t Value() const = 0;
  virtual void SetValue(int64_t value) = 0;
};

// JSON {"product_type": <number>, "value": <64-bit amount>}; a missing property keeps Gem / 0.
class ProductItem final : public IProductModel {
 public:
  ProductItem() = default;
  ProductItem(game::ProductType type, int64_t value) : type_(type), value_(value) {}
  ProductItem(const ProductItem&) = default;
  ProductItem& operator=(const ProductItem&) = default;

  game::ProductType ProductType() const override { return type_; }
  void SetProductType(game::ProductType type) { type_ = type; }
  int64_t Value() const override { return value_; }
  void SetValue(int64_t value) override { value_ = value; }

  friend bool operator==(const ProductItem& a, const ProductItem& b) {
    return a.type_ == b.type_ && a.value_ == b.value_;
  }

 private:
  game::ProductType type_ = game::ProductType::Gem;
  int64_t value_ = 0;
};

void to_json(nlohmann::json& j, const ProductItem& item);
void to_json(nlohmann::ordered_json& j, const ProductItem& item);  // the typed writer's (json_converters.h)
// std::invalid_argument for a member that is no integer in range (the typed reader's rules, json_converters.h).
void from_json(const nlohmann::json& j, ProductItem& item);

}  // namespace tovak::game
