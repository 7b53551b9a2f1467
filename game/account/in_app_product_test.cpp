/*
 * Covers the catalogue in two groups. The list tests parse a JSON fixture and check its members,
 * the lookup by place and the lookup by id. The price test uses the store's test fixture and goes
 * through one fixed sequence: a call before loading, calls after it under two cultures, then ids
 * without an offer.
 */
#include "game/account/in_app_product.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/account/account_test_util.h"
#include "game/foundation/text/culture.h"
#include "game/services/iap/iap_test_util.h"

namespace tovak::game {
namespace {

using account_test::ParseModel;
using account_test::ReadFixture;

// Reduces the pointers to ids so that a mismatch prints readable names; the list they point into
// must still be alive.
std::vector<std::string> Ids(const std::vector<const InAppProduct*>& products) {
  std::vector<std::string> ids;
  for (const InAppProduct* product : products) ids.push_back(product->ProductId);
  return ids;
}

class InAppProductListTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so every test parses its own list.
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
  // ASSERT is needed because the lines below dereference the optional, which is undefined when it
  // is empty.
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
  // The fixture's remove_ads entry carries the place "Store" with a capital, so this finds that
  // product and neither of the two listed under "store".
  EXPECT_EQ(Ids(list.GetProductsByPlace("Store")), std::vector<std::string>{"remove_ads"});  // case-sensitive
  EXPECT_TRUE(list.GetProductsByPlace("lobby").empty());
}

TEST_F(InAppProductListTest, FindsTheFirstProductWithAnId) {
  const InAppProduct* small = list.GetProductById("gems_small");
  ASSERT_NE(small, nullptr);
  // Comparing addresses proves both that the first match wins and that the result points into the
  // list, not to a copy.
  EXPECT_EQ(small, &list.Products[0]);  // the duplicate later in the list is never found
  EXPECT_EQ(list.GetProductById("GEMS_SMALL"), nullptr);
  EXPECT_EQ(list.GetProductById("missing"), nullptr);
}

// Inherits LoadStore, which the test calls itself so that it can also look at the state before
// loading.
class InAppProductPriceTest : public testing::IAPTest {};

TEST_F(InAppProductPriceTest, ReadsPriceAndCurrencyFromTheStoreFacade) {
  InAppProduct product;
  product.ProductId = "gems_1";
  // A plain try block is used because the message is compared too, which EXPECT_THROW cannot do.
  // FAIL returns from the test if nothing is thrown.
  try {
    product.Price();
    FAIL() << "no exception before the store has loaded";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "First LoadStore");
  }
  LoadStore();
  Culture::SetCurrent("en-US");
  EXPECT_EQ(product.Price(), "0.99 USD");
  // Only the number follows the culture: Greek turns the decimal point into a comma, while the
  // currency code stays the same.
  Culture::SetCurrent("el-GR");
  EXPECT_EQ(product.Price(), "0,99 USD");
  // The current culture is set through static calls and would otherwise carry over into later
  // tests.
  Culture::ResetCurrent();
  product.ProductId = "gems_3";  // listed by the store, not offered
  EXPECT_EQ(product.Price(), std::nullopt);
  product.ProductId = "unknown";
  EXPECT_EQ(product.Price(), std::nullopt);
}

}  // namespace
}  // namespace tovak::game
