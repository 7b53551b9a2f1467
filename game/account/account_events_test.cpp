/*
 * Checks that registration, even when repeated, leaves the account and inventory messages known to
 * the bootstrapper, and that their names and class-message flags have the expected values.
 */
#include "game/account/account_events.h"

#include <gtest/gtest.h>

#include "game/account/inventory_events.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"

namespace tovak::game {
namespace {

TEST(AccountEventsTest, RegistersTheAccountMessagesWithTheirNames) {
  RegisterAccountEvents();
  RegisterAccountEvents();  // idempotent
  EXPECT_TRUE(Bootstrapper::IsRegistered(typeid(MineSegmentChangeEvent)));
  EXPECT_TRUE(Bootstrapper::IsRegistered(typeid(EndlessChainItemClaimEvent)));
  // The names are compared with literal text, not with the EventNames constants, so a changed
  // constant fails here.
  EXPECT_EQ(MineSegmentChangeEvent(PlayCountSegmentedModel(3)).EventName(), "mine_segment_changed");
  EXPECT_EQ(EndlessChainItemClaimEvent().EventName(), "endless_chain_item_claimed");
  EXPECT_TRUE(Bootstrapper::IsRegistered(typeid(GemPurchasedEvent)));
  EXPECT_TRUE(Bootstrapper::IsRegistered(typeid(InventoryUpdateEvent)));
  EXPECT_EQ(GemPurchasedEvent().EventName(), "gem_purchased");
  // The two inventory messages differ in this flag.
  EXPECT_TRUE(GemPurchasedEvent::kIsClassMessage);
  EXPECT_EQ(InventoryUpdateEvent().EventName(), "inventory_update");
  EXPECT_FALSE(InventoryUpdateEvent::kIsClassMessage);
}

}  // namespace
}  // namespace tovak::game
