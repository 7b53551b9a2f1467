/*
 * Checks how product items are read from and written to JSON, and which texts economy places and
 * menu types give, including the results for absent fields and for a menu value outside the enum.
 */
#include "game/foundation/events/products.h"

#include <gtest/gtest.h>

#include "game/foundation/events/menu_type.h"

namespace tovak::game {
namespace {

TEST(ProductsTest, ProductItemsReadFromJsonWithDefaults) {
  // Each case pairs a JSON text with the item it must give. An absent product_type reads as Gem
  // and an absent value as 0.
  const std::vector<std::pair<const char*, ProductItem>> cases = {
      {R"({"product_type":0,"value":1000})", {ProductType::Gem, 1000}},
      {R"({"product_type":1,"value":1})", {ProductType::RemoveAds, 1}},
      {R"({"value":25})", {ProductType::Gem, 25}},
      {R"({"product_type":2})", {ProductType::SpecialWheel, 0}},
      {R"({"product_type":0,"value":9223372036854775807})", {ProductType::Gem, INT64_MAX}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(nlohmann::json::parse(text).get<ProductItem>(), expected);
  }
  EXPECT_EQ(nlohmann::json(ProductItem(ProductType::LuckyChest, 3)).dump(), R"({"product_type":3,"value":3})");
}

TEST(ProductsTest, NamesAndAnalyticsPaths) {
  EXPECT_EQ(EconomyPlacePath(EconomyPlace::FortuneWheel), "fortune_wheel");
  EXPECT_EQ(EconomyPlacePath(EconomyPlace::LevelUp), "level_up");
  EXPECT_EQ(EconomyPlacePath(EconomyPlace::InsufficientBonusStore), "insufficient_bonus_store");
  EXPECT_EQ(EconomyPlacePath(EconomyPlace::None), "none");
  EXPECT_EQ(MenuTypeName(MenuType::HyperDrive), "HyperDrive");
  EXPECT_EQ(MenuTypeName(static_cast<MenuType>(99)), "");
  // Pins the number itself, so a renumbering of the enum is noticed.
  EXPECT_EQ(static_cast<int>(MenuType::InfoBox), 8);
}

}  // namespace
}  // namespace tovak::game
