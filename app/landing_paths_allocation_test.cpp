// The paths a Plinko round runs for every chip allocate nothing once warm: a batch of chips dropped and
// replayed to its end (their lifetimes included), the analytics provider queuing a landing's events, and
// the frames of the balance display's roll to a new amount.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/allocation_counter.h"
#include "engine/async/task.h"
#include "engine/testing/world.h"
#include "engine/ui/text.h"
#include "game/account/account_events.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"
#include "game/games/plinko/chip_spawners.h"
#include "game/games/plinko/plinko_board_test_util.h"
#include "game/services/analytics/analytic_events.h"
#include "game/shell/menus/resource_display.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;

TEST(LandingPathsAllocationTest, ADroppedBatchOfChipsAllocatesNothingOnceThePoolIsWarm) {
  game::plinko_test::BindBus();
  engine::testing::World world{game::plinko_test::kStepMs};
  game::PlinkoBoard<game::DeterministicChipSpawner> board =
      game::plinko_test::MakePlayBoard(world, 8, game::plinko_test::SlotModels(std::vector<float>(9, 1)));
  // A path along the chip layer, away from every slot, shared as the recorded data is.
  const auto path = std::make_shared<const std::vector<engine::Vector2>>(60, engine::Vector2{0, 0});
  const auto out = [&] { return board.chipSpawner->ChipPool()->GetActiveObjects().size(); };
  const auto dropAndReplay = [&] {
    board.chipSpawner->Spawn(game::DeterministicChipArgs(100, 0, 40, path));
    for (int frame = 0; frame < 400 && board.chipSpawner->IsRunning(); ++frame) world.Step();
  };
  dropAndReplay();
  dropAndReplay();
  ASSERT_EQ(out(), 0u);
  EXPECT_EQ(AllocationsDuring(dropAndReplay), 0);
  EXPECT_EQ(out(), 0u);
  game::EventBus::ClearAllSubscribersForTests();
}

TEST(LandingPathsAllocationTest, QueuingALandingsAnalyticsEventsAllocatesNothingOnceTheQueueIsWarm) {
  engine::TaskCompletionSource<sdk::remoteconfig::DependencyStatus> never;
  game::AnalyticEvents events([&] { return never.GetTask(); });
  const auto land = [&](int64_t reward) {
    events.Report(game::analytics::GameFinish{100, false, reward, 1, 2, 2.5f, -1});
    events.Report(game::analytics::BalanceChange{reward, "gem", "play"});
  };
  for (int i = 0; i < game::AnalyticEvents::QueueLimit; ++i) land(i);
  EXPECT_EQ(AllocationsDuring([&] {
              for (int i = 0; i < 300; ++i) land(250 + i);
            }),
            0);
  EXPECT_EQ(events.QueuedCount(), static_cast<size_t>(game::AnalyticEvents::QueueLimit));
}

class RolledDisplay final : public game::BaseResourceDisplay {
 public:
  int64_t ResourceValue() const override { return amount; }
  int64_t amount = 0;
};

TEST(LandingPathsAllocationTest, TheBalanceRollAllocatesNothingOnceWarm) {
  game::Bootstrapper::Initialize();
  game::RegisterAccountEvents();
  game::EventBus::ClearAllSubscribersForTests();
  engine::testing::World world;
  engine::GameObject* counter = world.Create("Counter");
  engine::Text* text = world.Create("Text", counter)->AddComponent<engine::Text>();
  RolledDisplay* display = nullptr;
  {
    engine::ConstructionScope scope;
    display = counter->AddComponent<RolledDisplay>();
    display->displayText = text;
  }
  const auto changeTo = [&](int64_t amount) {
    display->amount = amount;
    game::Raise(game::InventoryUpdateEvent());
  };
  changeTo(800);
  world.StepFor(1100);
  changeTo(12'345);
  world.StepFor(1100);
  // The frames of a roll: the amount shown changes in every one of them.
  changeTo(99'999);
  EXPECT_EQ(AllocationsDuring([&] { world.StepFor(1100); }), 0);
  EXPECT_EQ(text->text, "99.999");
  changeTo(-450);
  EXPECT_EQ(AllocationsDuring([&] { world.StepFor(1100); }), 0);
  EXPECT_EQ(text->text, "-450");
  game::EventBus::ClearAllSubscribersForTests();
}

}  // namespace
}  // namespace tovak::app
