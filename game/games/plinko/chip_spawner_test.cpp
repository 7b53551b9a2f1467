/*
 * Drives a play board through simulated time to check when chips drop, when spawn requests
 * complete and how chips leave the board. Requests enter through Spawn or SpawnAsync, and the
 * results are read from the pool's active chips, the slot hits and a counter fed by
 * OnGameComplete. The choice of path decides what a test can measure: idle paths keep chips on the
 * board so that drops can be counted, while paths into the slot make them land.
 */
#include "game/games/plinko/chip_spawner.h"

#include <gtest/gtest.h>

#include "engine/async/cancellation.h"
#include "engine/testing/log_capture.h"
#include "game/games/plinko/chip_spawners.h"
#include "game/games/plinko/plinko_board_test_util.h"

namespace tovak::game {
namespace {

using namespace plinko_test;

class ChipSpawnerTest : public ::testing::Test {
 protected:
  void SetUp() override { BindBus(); }

  size_t ActiveChips() { return board.chipSpawner->ChipPool()->GetActiveObjects().size(); }
  // A path along the chip layer, away from every slot: it ends where it started after `count` points.
  static std::vector<engine::Vector2> IdlePath(size_t count) { return std::vector<engine::Vector2>(count, {0, 0}); }
  // A path straight into the centre slot.
  static std::vector<engine::Vector2> PathIntoSlot() {
    // Index 4 is the middle of nine slots (0 to 8). The path ends 40 units below the slot's
    // centre, so the chip travels through the slot instead of stopping at its edge.
    return StraightPath({0, 0}, SlotCentreInChipLayer(4, 9, 8) + engine::Vector2{0, -40}, 10);
  }

  // Declaration order matters: the board is built in this world, and the subscription needs the
  // board and the counter its callback changes. Destruction runs in reverse, so the subscription
  // goes first and the world last.
  engine::testing::World world{kStepMs};
  PlinkoBoard<DeterministicChipSpawner> board = MakePlayBoard(world, 8, SlotModels(std::vector<float>(9, 1)));
  int completions = 0;
  engine::Subscription completed = board.chipSpawner->OnGameComplete.Subscribe([this] { ++completions; });
};

TEST_F(ChipSpawnerTest, SetupSizesTheSpawnerToTheFirstRowAndRenewsItsId) {
  const float h = kPlinkoBoardContainerSize.x / 9;
  EXPECT_NEAR(board.chipSpawner->MyRect()->sizeDelta().x, 2 * h - 22, 1e-3);
  EXPECT_GT(board.chipSpawner->Id(), 0);
  // A new set-up takes every chip back.
  board.chipSpawner->Spawn(DeterministicChipArgs(1, 0, 44, IdlePath(500)));
  ASSERT_EQ(ActiveChips(), 1u);
  auto again = board.chipSpawner->Setup(3, 14, 60);
  // The gap 14 and slot pitch 60 replace the first set-up's values, so the width becomes 2 * 60 -
  // 14 = 106.
  world.Run(again);
  EXPECT_EQ(ActiveChips(), 0u);
  EXPECT_NEAR(board.chipSpawner->MyRect()->sizeDelta().x, 2 * 60 - 14, 1e-3);
}

TEST_F(ChipSpawnerTest, ThreeChipsDropAFifthOfASecondApartAndCompleteOnceAllHaveLanded) {
  SlotHits hits;
  auto spawn = board.chipSpawner->SpawnAsync(DeterministicChipArgs(3, 0.2f, 44, PathIntoSlot()), {});
  std::vector<int> dropFrames;
  size_t dropped = 1;  // the first drops at once
  dropFrames.push_back(0);
  for (int frame = 1; frame <= 200 && completions == 0; ++frame) {
    world.Step();
    // A landed chip moves from the active count to the hits, so the sum is the number dropped so
    // far and does not fall when one lands. Active chips alone would hide a drop that happens as
    // another chip leaves.
    const size_t now = ActiveChips() + hits.slots.size();
    if (now > dropped) {
      dropFrames.push_back(frame);
      dropped = now;
    }
    if (completions > 0) {
      EXPECT_EQ(hits.slots.size(), 3u) << "completed with chips still falling";
    }
  }
  ASSERT_EQ(dropFrames.size(), 3u);
  // The 0.2 s interval is 10 steps; one step of slack allows for rounding to whole frames.
  EXPECT_NEAR(dropFrames[1] - dropFrames[0], 10, 1);
  EXPECT_NEAR(dropFrames[2] - dropFrames[1], 10, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(spawn.IsCompleted());
  EXPECT_FALSE(board.chipSpawner->IsRunning());
  for (DeterministicPlinkoChip* chip : board.chipSpawner->ChipPool()->GetActiveObjects())
    ADD_FAILURE() << "a chip is still on the board: " << chip->name();
  for (Slot* slot : hits.slots) EXPECT_EQ(slot->Index(), 4);
}

TEST_F(ChipSpawnerTest, AnotherRequestStillDroppingKeepsAFinishedOneFromCompleting) {
  // One chip, and a second request that drops its second chip four seconds after its first.
  auto quick = board.chipSpawner->SpawnAsync(DeterministicChipArgs(1, 0, 44, PathIntoSlot()), {});
  // The second drop is due at 4000 ms, so after 3000 ms this request has no chip on the board but
  // is still running. That pending drop alone must hold back the event of the finished request.
  auto slow = board.chipSpawner->SpawnAsync(DeterministicChipArgs(2, 4.0f, 44, PathIntoSlot()), {});
  world.StepFor(3000);  // both first chips have landed; the second request waits to drop its second
  EXPECT_EQ(ActiveChips(), 0u);
  EXPECT_EQ(completions, 0);
  ASSERT_TRUE(world.StepUntil([&] { return completions > 0; }, 400));
  // StepUntil returns at the first event; the extra steps leave room for the other request to
  // report, and would also reveal a third event.
  world.Step(3);
  EXPECT_EQ(completions, 2);  // each request reports once, when nothing runs any more
  EXPECT_TRUE(quick.IsCompleted() && slow.IsCompleted());
}

TEST_F(ChipSpawnerTest, ACancelledRequestDropsNoMoreAndLetsItsChipsFinish) {
  engine::CancellationTokenSource source;
  engine::testing::LogCapture logs;
  SlotHits hits;
  auto spawn = board.chipSpawner->SpawnAsync(DeterministicChipArgs(5, 0.2f, 44, PathIntoSlot()), source.Token());
  // Drops fall at 0 and 200 ms, and the third would come at 400 ms, so cancelling at 300 ms leaves
  // exactly two chips out.
  world.StepFor(300);  // two chips out
  source.Cancel();
  world.StepFor(3000);
  EXPECT_EQ(hits.slots.size(), 2u);
  // Cancelling ends the task without a log line and without a completion event, even though both
  // chips already out go on to land.
  EXPECT_TRUE(spawn.IsCompleted());
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(logs.Lines().empty());
  EXPECT_FALSE(board.chipSpawner->IsRunning());
}

TEST_F(ChipSpawnerTest, ACancelledTokenStopsTheRequestsMadeWithItAndANewSetupStopsEveryRequest) {
  engine::CancellationTokenSource play, otherPlay;
  const auto request = [&](engine::CancellationToken token) {
    return board.chipSpawner->SpawnAsync(DeterministicChipArgs(5, 0.25f, 44, IdlePath(500)), std::move(token));
  };
  auto first = request(play.Token());
  auto second = request(play.Token());
  auto other = request(otherPlay.Token());
  auto untokened = request({});
  // Chips drop at 0 and 250 ms, giving 4 * 2 = 8. The next 300 ms pass the third drop at 500 ms,
  // which only the two uncancelled requests make: 8 + 2 = 10. The 500-point idle paths outlast
  // these waits, so no chip leaves and disturbs the counts.
  world.StepFor(300);
  EXPECT_EQ(ActiveChips(), 8u);  // two chips of each
  play.Cancel();
  world.Step();
  EXPECT_TRUE(first.IsCompleted() && second.IsCompleted());
  EXPECT_FALSE(other.IsCompleted() || untokened.IsCompleted());
  world.StepFor(300);
  EXPECT_EQ(ActiveChips(), 10u);  // only the other two went on

  auto again = board.chipSpawner->Setup(3, 14, 60);
  // One step is taken before the set-up is run to its end, to show that the old requests stop
  // right after the call.
  world.Step();
  EXPECT_TRUE(other.IsCompleted() && untokened.IsCompleted());
  world.Run(again);
  // After the set-up a request with a token used before drops again.
  auto later = request(otherPlay.Token());
  world.StepFor(300);
  EXPECT_EQ(ActiveChips(), 2u);
  EXPECT_FALSE(later.IsCompleted());
  EXPECT_EQ(completions, 0);
}

TEST_F(ChipSpawnerTest, AChipFollowsItsPathOnePointPerStepAndLeavesAfterTheLast) {
  std::vector<engine::Vector2> path;
  for (int i = 0; i < 240; ++i) path.push_back({static_cast<float>(i) * 0.5f, 0});
  board.chipSpawner->Spawn(DeterministicChipArgs(1, 0, 40, path));
  DeterministicPlinkoChip* chip = board.chipSpawner->ChipPool()->GetActiveObjects().at(0);
  EXPECT_TRUE(chip->passedGateIds.count(board.chipSpawner->Id()));
  EXPECT_EQ(chip->MyRect()->sizeDelta(), (engine::Vector2{40, 40}));
  EXPECT_FLOAT_EQ(chip->Collider()->radius(), 18.4f);
  EXPECT_TRUE(chip->IsReady());

  // Step n shows point n - 1: 100 steps reach path[99] (x = 49.5) and 240 reach path[239] (x =
  // 119.5). The chip stays active on its last point and is switched off only by step 241, which
  // also clears its gate ids and point index for reuse.
  world.Step(100);
  EXPECT_EQ(chip->MyRect()->anchoredPosition(), path[99]);
  world.Step(140);
  EXPECT_EQ(chip->MyRect()->anchoredPosition(), path[239]);
  EXPECT_TRUE(chip->gameObject()->activeSelf());
  world.Step();
  EXPECT_FALSE(chip->gameObject()->activeSelf());
  EXPECT_TRUE(chip->passedGateIds.empty());
  EXPECT_EQ(chip->NextPointIndex(), 0u);
}

TEST_F(ChipSpawnerTest, AChipWithoutAPathStaysUntilItsLifetimeEndsWhichFocusLossDoesNotShorten) {
  board.chipSpawner->Spawn(DeterministicChipArgs(1, 0, 40, std::vector<engine::Vector2>{}));
  DeterministicPlinkoChip* chip = board.chipSpawner->ChipPool()->GetActiveObjects().at(0);
  EXPECT_FALSE(chip->IsReady());
  ASSERT_EQ(chip->LifeTime(), 10000);
  world.StepFor(2000);
  world.GetEngine().SetFocus(false);
  world.StepFor(10000);
  world.GetEngine().SetFocus(true);
  // Only time in focus counts: 2000 + 7000 = 9000 ms is below the 10000 ms lifetime although 19000
  // ms have passed. Another 2100 ms brings it to 11100 ms and ends it.
  world.StepFor(7000);
  EXPECT_TRUE(chip->gameObject()->activeSelf()) << "the 10 s out of focus were counted";
  world.StepFor(2100);
  EXPECT_FALSE(chip->gameObject()->activeSelf());
}

TEST_F(ChipSpawnerTest, SpawnPositionsLieAlongTheSpawnersCentreLine) {
  const float half = board.chipSpawner->MyRect()->rect().width / 2;
  for (int i = 0; i < 50; ++i) {
    const engine::Vector2 p = board.chipSpawner->GenerateSpawnPosition();
    EXPECT_LE(std::fabs(p.x), half + 1e-3f);
    EXPECT_EQ(p.y, 0);
    // The contact is given in world space and the result comes back in the spawner's own space,
    // within half the given width of 20: x from 90 to 110.
    const engine::Vector3 contact = board.chipSpawner->transform()->TransformPoint(engine::Vector3{100, 0, 0});
    const engine::Vector2 q = board.chipSpawner->GenerateSpawnPosition(contact, 20);
    EXPECT_NEAR(q.x, 100, 10 + 1e-3);
    EXPECT_EQ(q.y, 0);
  }
}

}  // namespace
}  // namespace tovak::game
