#include "game/account/in_app_product.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/account/account_test_util.h"
#include "game/foundation/text/culture.h"

namespace tovak::game {
namespace {

using account_test::ParseModel;
using account_test::ReadFixture;

std::vector<std::string> Ids(const std::vector<const InAppProduct*>& products) {
  std::vector<std::string> ids;
  for (const InAppProduct* product : products) ids.push_back(product->ProductId);
  return ids;
}

class InAppProductListTest : public ::testing::Test {
 protected:
  InAppProductList list = ParseModel<InAppProductList>(ReadFixture("iap_products.json"));
};

TEST_F(InAppProductListTest, ParsesTheCatalogueAndLeavesMissingMembersEmpty) {
  ASSERT_EQ(list.Products.size(), 5u);
  const InAppProduct& big = list.Products[1];
  EXPECT_EQ(big.ProductId, "gems_big");
  EXPECT_EQ(big.Items, (std::vector<ProductItem>{{ProductType::Gem, 60000}, {ProductType::RemoveAds, 1}}));
  EXPECT_EQ(big.Places, (std::vector<std::string>{"store", "special_wheel"}));
  EXPECT_EQ(big.MorePercentage, 20);
  EXPECT_EQ(list.Products[2].MorePercentage, 0);  // absent: no bonus label
  const InAppProduct& bare = list.Products[4];
  EXPECT_TRUE(bare.Items.empty());
  EXPECT_TRUE(bare.Places.empty());
  ASSERT_TRUE(list.Rewarded.has_value());
  EXPECT_EQ(list.Rewarded->Order, 2);
  EXPECT_EQ(list.Rewarded->Item, ProductItem(ProductType::Gem, 250));

  const InAppProductList empty = ParseModel<InAppProductList>("{}");
  EXPECT_TRUE(empty.Products.empty());
  EXPECT_FALSE(empty.Rewarded.has_value());
}

TEST_F(InAppProductListTest, FindsProductsByExactPlaceInCatalogueOrder) {
  EXPECT_EQ(Ids(list.GetProductsByPlace("store")), (std::vector<std::string>{"gems_small", "gems_big"}));
  EXPECT_EQ(Ids(list.GetProductsByPlace(ProductPlaces::special_wheel)), std::vector<std::string>{"gems_big"});
  EXPECT_EQ(Ids(list.GetProductsByPlace(ProductPlaces::remove_ads)), std::vector<std::string>{"remove_ads"});
  EXPECT_EQ(Ids(list.GetProductsByPlace("Store")), std::vector<std::string>{"remove_ads"});  // case-sensitive
  EXPECT_TRUE(list.GetProductsByPlace("lobby").empty());
}

TEST_F(InAppProductListTest, FindsTheFirstProductWithAnId) {
  const InAppProduct* small = list.GetProductById("gems_small");
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small, &list.Products[0]);  // the duplicate later in the list is never found
  EXPECT_EQ(list.GetProductById("GEMS_SMALL"), nullptr);
  EXPECT_EQ(list.GetProductById("missing"), nullptr);
}

TEST(InAppProductPriceTest, AsksTheStoreForPriceAndCurrency) {
  const std::map<std::string, StoreProductPrice> store = {{"gems_small", {4.99, "EUR"}}, {"gems_big", {20, "USD"}}};
  const StoreProductLookup lookup = [&](const std::string& id) -> std::optional<StoreProductPrice> {
    const auto found = store.find(id);
    if (found == store.end()) return std::nullopt;
    return found->second;
  };
  InAppProduct product;
  product.ProductId = "gems_small";
  Culture::SetCurrent("en-US");
  EXPECT_EQ(product.Price(lookup), "4.99 EUR");
  Culture::SetCurrent("el-GR");
  EXPECT_EQ(product.Price(lookup), "4,99 EUR");
  Culture::ResetCurrent();
  product.ProductId = "gems_big";
  EXPECT_EQ(product.Price(lookup), "20 USD");
  product.ProductId = "unknown";
  EXPECT_EQ(product.Price(lookup), std::nullopt);
  EXPECT_EQ(product.Price(StoreProductLookup()), std::nullopt);  // no store facade yet
}

}  // namespace
}  // namespace tovak::game
