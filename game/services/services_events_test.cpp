/*
 * Checks that registering the services' messages makes both types known to the start-up registry,
 * and that a purchase raised on the bus reaches its subscriber with its details intact until the
 * subscription is reset.
 */
#include "game/services/services_events.h"

#include <gtest/gtest.h>

#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"

namespace tovak::game {
namespace {

TEST(ServicesEventsTest, APurchaseCompletedEventReadsThroughToItsPurchase) {
  Bootstrapper::Initialize();
  RegisterServicesEvents();
  RegisterServicesEvents();  // idempotent
  // The rest of the test sends this type over the bus, so a failed registration ends it here.
  ASSERT_TRUE(Bootstrapper::IsRegistered(typeid(PurchaseCompletedEvent)));
  EXPECT_TRUE(Bootstrapper::IsRegistered(typeid(RewardedVideoCompleteEvent)));

  // Each delivery becomes one line of text, with "-" for a missing receipt.
  std::vector<std::string> seen;
  auto handler = EventHandler<PurchaseCompletedEvent>([&](const PurchaseCompletedEvent& e) {
    seen.push_back(std::string(e.EventName()) + " " + e.ProductId() + " " + e.TransactionId() + " " +
                   (e.IsSuccess() ? "ok" : "failed") + (e.IsProduction() ? " production" : "") + " " +
                   e.Receipt().value_or("-"));
  });
  engine::Subscription subscription = EventBus::Instance().Get<PurchaseCompletedEvent>().Subscribe(handler);
  Raise(PurchaseCompletedEvent(PurchaseCompleteArgs("gems_1", "receipt", true, std::nullopt, "txn_1")));
  const PurchaseCompletedEvent failed(PurchaseCompleteArgs("", std::nullopt, false, PurchaseFailureReason::UserCancelled));
  Raise(failed);
  subscription.Reset();
  Raise(failed);  // nobody listens any more
  // The failed purchase has empty product and transaction ids, which leaves three spaces before
  // "failed". The third raise adds no entry.
  EXPECT_EQ(seen, (std::vector<std::string>{"purchase_completed gems_1 txn_1 ok production receipt",
                                            "purchase_completed   failed -"}));
  EXPECT_EQ(failed.FailedReason(), PurchaseFailureReason::UserCancelled);
}

}  // namespace
}  // namespace tovak::game
