/*
 * Checks the group search on the pegs of a real machine instead of hand-made ones. The fixture
 * installs an in-memory preference store and the bus, sets up a nine-slot board and steps the
 * world until the board is generated, so a test can ask for rows at once. The tests go from
 * windows in a single row, through the settings that choose rows per board, to the centre point of
 * a group.
 */
#include "game/games/plinko/peg_group_finder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/world.h"
#include "game/games/plinko/plinko_machine_test_util.h"

namespace tovak::game {
namespace {

// Reduces groups to their start indices, so that one comparison checks count, order and place
// together.
std::vector<int32_t> Starts(const std::vector<PegGroupFinder::PegGroup>& groups) {
  std::vector<int32_t> starts;
  for (const auto& group : groups) starts.push_back(group.StartIndex);
  return starts;
}

class PegGroupFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::SetStore(std::make_shared<engine::MemoryStore>());
    plinko_test::BindBus();
    machine = plinko_test::MakeStandardMachine();
    machine->Setup(std::make_shared<PlinkoModel>(), plinko_test::BoardModel(9), 0, 0);
    // The board is generated over simulated time. A fatal failure here keeps the test body from
    // running and indexing into rows that are not there.
    ASSERT_TRUE(world.StepUntil([&] { return machine->IsBoardGenerated(); }, 1000));
  }
  void TearDown() override {
    // The subscribers and the preference store are global, so they are cleared to keep one test's
    // state out of the next.
    EventBus::ClearAllSubscribersForTests();
    engine::Prefs::SetStore(nullptr);
  }

  engine::testing::World world{plinko_test::kStepMs};
  StandardPlinkoMachine* machine = nullptr;
};

TEST_F(PegGroupFinderTest, FreeWindowsOfARowSkipEveryOccupiedPeg) {
  const std::vector<Peg*> row = machine->GetPegsInRow(7);  // 10 pegs
  ASSERT_EQ(row.size(), 10u);
  // With pegs 4 and 5 taken, the free runs are 0 to 3 and 6 to 9, and each has room for two
  // windows of three.
  const auto groups = PegGroupFinder::FindGroupsInRow(7, row, 3, {row[4], row[5]});
  EXPECT_EQ(Starts(groups), (std::vector<int32_t>{0, 1, 6, 7}));
  for (const auto& group : groups) {
    EXPECT_EQ(group.RowIndex, 7);
    EXPECT_EQ(group.Pegs, std::vector<Peg*>(row.begin() + group.StartIndex, row.begin() + group.StartIndex + 3));
  }
  // The limits of the window size: 11 does not fit into 10 pegs, and 10 fits exactly once.
  EXPECT_TRUE(PegGroupFinder::FindGroupsInRow(7, row, 11, {}).empty());
  EXPECT_EQ(PegGroupFinder::FindGroupsInRow(7, row, 10, {}).size(), 1u);
}

TEST_F(PegGroupFinderTest, AvailableGroupsFollowTheBoardsRowsAndShrinkToShortRows) {
  PegGroupSettings settings;
  settings.coveredPegCount = 4;
  // Board 0 mixes valid rows with one off the board, and board 1 lists no rows at all.
  settings.availableRows = std::vector<std::vector<int32_t>>{{0, 2, 99}, {}};
  const auto groups = PegGroupFinder::FindAvailableGroups(*machine, settings, 0, {});
  // Row 0 has 3 pegs: one group of all 3; row 2 has 5 pegs: two groups of 4; row 99 is off the board.
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].RowIndex, 0);
  EXPECT_EQ(groups[0].Pegs.size(), 3u);
  EXPECT_EQ(groups[1].RowIndex, 2);
  EXPECT_EQ(Starts({groups[1], groups[2]}), (std::vector<int32_t>{0, 1}));
  // The empty results in turn: a board with no rows, an index just past the list, a negative
  // index, and settings whose rows were never set.
  EXPECT_TRUE(PegGroupFinder::FindAvailableGroups(*machine, settings, 1, {}).empty());
  EXPECT_TRUE(PegGroupFinder::FindAvailableGroups(*machine, settings, 2, {}).empty());
  EXPECT_TRUE(PegGroupFinder::FindAvailableGroups(*machine, settings, -1, {}).empty());
  EXPECT_TRUE(PegGroupFinder::FindAvailableGroups(*machine, PegGroupSettings{}, 0, {}).empty());
  EXPECT_FALSE(PegGroupFinder::FindRandomAvailableGroup(*machine, settings, 1, {}));
  EXPECT_TRUE(PegGroupFinder::FindRandomAvailableGroup(*machine, settings, 0, {}));
}

TEST_F(PegGroupFinderTest, TheCentreLiesHalfwayBetweenTheEdgePegs) {
  const std::vector<Peg*> row = machine->GetPegsInRow(3);
  const engine::Vector3 first = row.front()->transform()->position();
  const engine::Vector3 last = row.back()->transform()->position();
  const engine::Vector3 centre = PegGroupFinder::CalculateCenterPositionByEdges(row);
  EXPECT_NEAR(centre.x, (first.x + last.x) / 2, 1e-3);
  EXPECT_NEAR(centre.y, (first.y + last.y) / 2, 1e-3);
  // One peg is its own centre, and an empty list gives the zero vector instead of reading a
  // missing edge.
  const engine::Vector3 one = PegGroupFinder::CalculateCenterPositionByEdges({row[1]});
  EXPECT_NEAR(one.x, row[1]->transform()->position().x, 1e-4);
  const engine::Vector3 none = PegGroupFinder::CalculateCenterPositionByEdges({});
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);
}

}  // namespace
}  // namespace tovak::game
