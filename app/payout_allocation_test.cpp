// A round's payout once warm allocates nothing on the main thread, from the account's handling to the
// commit: the bet and the grant as inventory operations with their update and balance messages, the
// leaderboard score, the bet held and settled, the timed save, and the frame ends that write the bag and
// the inventory into the store and hand their commit to the writer thread.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/allocation_counter.h"
#include "app/writer_thread_prefs_test_util.h"
#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/world.h"
#include "game/account/account_events.h"
#include "game/account/account_view_model.h"
#include "game/account/inventory_events.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/events/events.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/services/analytics/analytic_interface.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;

struct CountingAnalytic final : game::IAnalytic {
  int reports = 0;
  void Report(const game::analytics::Event&) override { ++reports; }
};

// The gem amount in the products text last committed to the store.
int64_t CommittedGems(const engine::KeyValueStore& store) {
  const nlohmann::json wrapper = nlohmann::json::parse(store.GetString("owned_products"));
  return nlohmann::json::parse(wrapper.at("d").get<std::string>()).at("Gem").at("value").get<int64_t>();
}

TEST(PayoutAllocationTest, ARoundsPayoutAndItsCommitAllocateNothingOnceWarm) {
  engine::testing::World world;
  testing::WriterThreadPrefs prefs(world);
  const std::shared_ptr<engine::MemoryStore>& store = prefs.store;
  game::Bootstrapper::Initialize();
  game::RegisterAccountEvents();
  {
    CountingAnalytic analytics;
    game::AccountViewModel account;
    account.SetAnalytics(&analytics);
    auto bag = account.InitializeAccountAsync();
    auto owned = account.InitializeInventoryAsync();
    world.Run(bag);
    world.Run(owned);
    game::Raise(game::GemPurchasedEvent({game::ProductItem(game::ProductType::Gem, 1000)}, game::EconomyPlace::Welcome));

    const game::GemSpentEvent bet({game::ProductItem(game::ProductType::Gem, 10)}, game::EconomyPlace::Play);
    const game::GemPurchasedEvent win({game::ProductItem(game::ProductType::Gem, 25)}, game::EconomyPlace::None);
    auto round = [&] {
      game::Raise(bet);
      account.HoldStake(10);
      game::Raise(win);
      account.SettleStake(false);  // written by this frame's commit
      world.Step();
    };
    for (int i = 0; i < 20; ++i) round();
    world.StepFor(5100);  // one timed save
    const int64_t balance = account.SoftCurrencyBalance();
    const int reports = analytics.reports;

    EXPECT_EQ(AllocationsDuring([&] {
                for (int i = 0; i < 50; ++i) round();
                world.StepFor(5100);
              }),
              0);
    EXPECT_EQ(account.SoftCurrencyBalance(), balance + 50 * 15);
    EXPECT_GE(analytics.reports, reports + 100);  // the balance changes were reported
    // The last changes' commit (a frame end that finds the writer still busy leaves them for a later one).
    EXPECT_TRUE(world.Run(engine::Prefs::WhenCommitted()));
    engine::Prefs::FinishWriting();
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_EQ(CommittedGems(*store), account.SoftCurrencyBalance());
    account.Dispose();
  }
  game::EventBus::ClearAllSubscribersForTests();
}

}  // namespace
}  // namespace tovak::app
