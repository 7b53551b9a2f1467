#include "game/account/account_events.h"

#include <gtest/gtest.h>

#include "game/foundation/bootstrapper.h"
#include "game/foundation/observer.h"

namespace tovak::game {
namespace {

TEST(AccountEventsTest, RegistersTheAccountMessagesWithTheirNames) {
  RegisterAccountEvents();
  RegisterAccountEvents();  // idempotent
  EXPECT_TRUE(Bootstrapper::IsRegistered(typeid(MineSegmentChangeEvent)));
  EXPECT_TRUE(Bootstrapper::IsRegistered(typeid(EndlessChainItemClaimEvent)));
  EXPECT_EQ(MineSegmentChangeEvent(PlayCountSegmentedModel(3)).EventName(), "mine_segment_changed");
  EXPECT_EQ(EndlessChainItemClaimEvent().EventName(), "endless_chain_item_claimed");
}

}  // namespace
}  // namespace tovak::game
