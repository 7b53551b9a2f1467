// A Plinko play that uses up its chip allowance chooses the landing weights again: the stored batch is
// discarded with its record and a new batch is drawn and saved. Once warm, the play with that re-choice and
// its chips' draws allocates nothing on the main thread.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/allocation_counter.h"
#include "app/writer_thread_prefs_test_util.h"
#include "engine/testing/world.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/games/plinko/plinko_machine_test_util.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;

TEST(LandingWeightsAllocationTest, APlayThatChoosesTheWeightsAgainAllocatesNothingOnceWarm) {
  game::plinko_test::BindBus();
  engine::testing::World world{game::plinko_test::kStepMs};
  testing::WriterThreadPrefs prefs(world);
  {
    game::StandardPlinkoMachine* machine = game::plinko_test::MakeStandardMachine();
    // At 0 plays (no account) the next segment starts at 4: every play of 10 chips uses up the allowance.
    const game::PlinkoBoardModel board = game::plinko_test::BoardModel(
        9, 3,
        std::vector<game::SlotProbability>{game::SlotProbability(0, game::plinko_test::AllOn(2, 9)),
                                           game::SlotProbability(4, game::plinko_test::AllOn(6, 9))});
    machine->SetPathData(game::plinko_test::StraightPaths({8}));
    machine->Setup(std::make_shared<game::PlinkoModel>(), board, 0, 0);
    ASSERT_TRUE(world.StepUntil([&] { return machine->IsBoardGenerated(); }, 1000));

    const auto play = [&] { game::Raise(game::PlinkoPlayEvent(10, false)); };
    int completed = 0;
    auto counting = game::EventBus::Instance().Get<game::PlinkoCompletedEvent>().Subscribe(
        [&](const game::PlinkoCompletedEvent&) { ++completed; });
    const auto finish = [&] {
      const int before = completed;
      return world.StepUntil([&] { return completed > before; }, 2000);
    };
    for (int i = 0; i < 3; ++i) {
      play();
      ASSERT_TRUE(finish());
    }
    const game::CachedRandomDistribution* sampler = machine->Distribution().Find("pb_0_0");
    ASSERT_NE(sampler, nullptr);
    EXPECT_EQ(AllocationsDuring(play), 0);
    EXPECT_EQ(machine->RemainingChipsToUpdateDistribution(), -6);
    EXPECT_EQ(machine->Distribution().Find("pb_0_0"), sampler);
    EXPECT_FALSE(game::PrefsUtils::HasKey("pb_0_0"));  // the old batch's record is gone
    ASSERT_TRUE(finish());
    EXPECT_TRUE(game::PrefsUtils::HasKey("pb_0_0"));  // the new batch's record is stored
  }
  game::EventBus::ClearAllSubscribersForTests();
}

}  // namespace
}  // namespace tovak::app
