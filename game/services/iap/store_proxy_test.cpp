#include "game/services/iap/store_proxy.h"

#include <gtest/gtest.h>

#include "game/services/iap/iap_test_util.h"

namespace tovak::game {
namespace {

namespace purchasing = sdk::purchasing;

// The service's callbacks played by hand, for orders the stand-in does not produce by itself.
class StoreProxyTest : public testing::IAPTest {
 protected:
  StoreProxyTest() {
    IAPManager::ResetForTests();  // this test drives a proxy of its own
    proxy.AddProduct("gems_1", StoreProductType::Consumable);
    proxy.AddProduct("gems_2", StoreProductType::Consumable);
    subscriptions.Add(proxy.SubscribePurchaseComplete([this](IWrapper* sender, const PurchaseCompleteArgs& args) {
      EXPECT_EQ(sender, &proxy);
      purchases.push_back(args);
    }));
    proxy.Load();
    world.Step();
  }
  // The product as the service describes it while it holds its only pending transaction.
  purchasing::Product Held(const std::string& id) {
    purchasing::Product product;
    product.definition.id = id;
    product.availableToPurchase = true;
    for (const purchasing::PendingPurchase& pending : service->PendingPurchases()) {
      if (pending.productId != id) continue;
      product.transactionId = pending.transactionId;
      product.receipt = pending.receipt;
    }
    return product;
  }
  void Duplicate(const purchasing::Product& product) {
    proxy.OnPurchaseFailed(&product, {product.definition.id, PurchaseFailureReason::DuplicateTransaction, ""});
  }

  StoreProxy proxy{service};
};

TEST_F(StoreProxyTest, ADuplicateOfAPurchaseWaitingForItsGranterIsLeftToIt) {
  proxy.Purchase("gems_1");
  world.Step();
  ASSERT_EQ(purchases.size(), 1u);
  Duplicate(Held("gems_1"));
  ASSERT_EQ(purchases.size(), 2u);
  EXPECT_EQ(purchases[1].FailedReason(), PurchaseFailureReason::DuplicateTransaction);
  EXPECT_TRUE(service->ConfirmedTransactions().empty());  // its items may not be saved yet
  EXPECT_TRUE(proxy.ConfirmPendingPurchase("gems_1", "txn_1"));
  EXPECT_EQ(service->ConfirmedTransactions(), std::vector<std::string>{"txn_1"});
}

TEST_F(StoreProxyTest, ADuplicateTheStoreHoldsIsFinishedWithoutAGrant) {
  service->SetAnswerDelayMs(1000);
  proxy.Purchase("gems_2");  // paid; the store reports a duplicate before it delivers the transaction
  Duplicate(Held("gems_2"));
  world.StepFor(2000);
  EXPECT_EQ(service->ConfirmedTransactions(), std::vector<std::string>{"txn_1"});
  ASSERT_EQ(purchases.size(), 1u);  // the failure only: never a success to grant
  EXPECT_FALSE(purchases[0].IsSuccess());
  EXPECT_EQ(purchases[0].ProductId(), "gems_2");
}

TEST_F(StoreProxyTest, ADeliveryIsReportedOncePerTransaction) {
  purchasing::Product product = Held("gems_1");
  product.transactionId = "txn_5";
  product.receipt = "r5";
  EXPECT_EQ(proxy.ProcessPurchase(product), purchasing::PurchaseProcessingResult::Pending);
  EXPECT_EQ(proxy.ProcessPurchase(product), purchasing::PurchaseProcessingResult::Pending);
  product.transactionId = "txn_6";
  proxy.ProcessPurchase(product);
  ASSERT_EQ(purchases.size(), 2u);
  EXPECT_EQ(purchases[0].TransactionId(), "txn_5");
  EXPECT_EQ(purchases[1].TransactionId(), "txn_6");
}

}  // namespace
}  // namespace tovak::game
