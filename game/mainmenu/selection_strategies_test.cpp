/*
 * Runs the selection strategies against a loaded account on the real event bus and checks which
 * player-data key a relationship reads and writes, and at which list position. Stored levels are
 * seeded by raising update requests, and unlocks are captured as "key=value" strings from the same
 * event. The capture therefore holds the seeds as well, so a test that has seeded clears it before
 * comparing writes.
 */
#include "game/mainmenu/selection_strategies.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/subscription.h"
#include "game/mainmenu/selection_test_util.h"

namespace tovak::game {
namespace {

using Ints = std::vector<int32_t>;

class SelectionStrategyTest : public testing::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    // Subscribed after the base set-up, so requests raised while the account loads are not
    // captured.
    writes = EventBus::Instance().Get<PlayerDataUpdateRequestEvent>().Subscribe(
        [this](const PlayerDataUpdateRequestEvent& e) { written.push_back(e.Key + "=" + e.Value.dump()); });
  }
  engine::Subscription writes;
  std::vector<std::string> written;
};

TEST_F(SelectionStrategyTest, EachRelationshipReadsAndWritesItsOwnKeys) {
  SetPlayerData("lubi", 2);
  SetPlayerData("luri", 3);
  // The lists are indexed by the other side's option: this one holds a risk level per board,
  // "lubibr" a board level per risk. The four seeds differ, so a read through the wrong key shows
  // up as a wrong level.
  SetPlayerData("lurfibb", Ints{2, 1});
  SetPlayerData("lubibr", Ints{0, 0, 3});
  struct Case {
    SelectionRelationship relationship;
    const char* boardKey;
    const char* riskKey;
    Ints boardOfRisk;  // last unlocked board for risks 0..3
    Ints riskOfBoard;  // last unlocked risk for boards 0..3
    std::vector<std::string> unlocks;  // board 4 on risk 1, then risk 5 on board 3
  };
  // In the second case boards 0 and 1 read 2 and 1, and boards 2 and 3 lie past the list's end and
  // read 0. Unlocking risk 5 on board 3 then fills position 2 with 0, giving [2,1,0,5]. In the
  // third case board 4 on risk 1 replaces the middle 0, giving [0,4,3].
  const Case cases[] = {
      {SelectionRelationship::Independent, "lubi", "luri", {2, 2, 2, 2}, {3, 3, 3, 3}, {"lubi=4", "luri=5"}},
      {SelectionRelationship::BoardDependentRisk, "lubi", "lurfibb", {2, 2, 2, 2}, {2, 1, 0, 0},
       {"lubi=4", "lurfibb=[2,1,0,5]"}},
      {SelectionRelationship::RiskDependentBoard, "lubibr", "luri", {0, 0, 3, 0}, {3, 3, 3, 3},
       {"lubibr=[0,4,3]", "luri=5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.relationship));
    const auto strategy = CreateSelectionStrategy(c.relationship);
    EXPECT_EQ(strategy->Relationship(), c.relationship);
    EXPECT_EQ(strategy->BoardUnlockKey(), c.boardKey);
    EXPECT_EQ(strategy->RiskUnlockKey(), c.riskKey);
    Ints boards, risks;
    for (int32_t i = 0; i < 4; ++i) {
      boards.push_back(strategy->GetLastUnlockedBoardIndex(i));
      risks.push_back(strategy->GetLastUnlockedRiskIndex(i));
    }
    EXPECT_EQ(boards, c.boardOfRisk);
    EXPECT_EQ(risks, c.riskOfBoard);

    written.clear();
    // The other side's option comes first and the new level second: risk 1 with board 4, then
    // board 3 with risk 5.
    strategy->HandleBoardUnlock(1, 4);
    strategy->HandleRiskUnlock(3, 5);
    EXPECT_EQ(written, c.unlocks);
    // Put the stored levels back for the next case.
    SetPlayerData("lubi", 2);
    SetPlayerData("luri", 3);
    SetPlayerData("lurfibb", Ints{2, 1});
    SetPlayerData("lubibr", Ints{0, 0, 3});
  }
}

TEST_F(SelectionStrategyTest, AListUnlockPadsWithZerosAndTheAccountStoresTheWholeList) {
  SetPlayerData("lurfibb", Ints{2});
  const auto strategy = CreateSelectionStrategy(SelectionRelationship::BoardDependentRisk);
  strategy->HandleRiskUnlock(3, 1);
  EXPECT_EQ(account.UnlockedRiskFactorByBoard(), (Ints{2, 0, 0, 1}));
  EXPECT_EQ(strategy->GetLastUnlockedRiskIndex(3), 1);
  // A padded zero reads the same as a position the list never had.
  EXPECT_EQ(strategy->GetLastUnlockedRiskIndex(2), 0);
}

TEST_F(SelectionStrategyTest, AnUnlockForANegativeOptionOfTheOtherSideWritesNothing) {
  const auto strategy = CreateSelectionStrategy(SelectionRelationship::RiskDependentBoard);
  // A negative option has no list position, so no request is raised and the account keeps its
  // initial single zero.
  strategy->HandleBoardUnlock(-1, 1);
  EXPECT_TRUE(written.empty());
  EXPECT_EQ(account.UnlockedBoardIndexByRisk(), Ints{0});
}

TEST_F(SelectionStrategyTest, WithoutAnAccountEveryLevelReadsAsTheFirstOption) {
  AppRoot::Uninstall(&root);
  for (auto relationship : {SelectionRelationship::Independent, SelectionRelationship::BoardDependentRisk,
                            SelectionRelationship::RiskDependentBoard}) {
    const auto strategy = CreateSelectionStrategy(relationship);
    EXPECT_EQ(strategy->GetLastUnlockedBoardIndex(1), 0);
    EXPECT_EQ(strategy->GetLastUnlockedRiskIndex(1), 0);
  }
  // Put back because TearDown uninstalls this same root.
  AppRoot::Install(&root);
}

TEST(SelectionStrategyFactoryTest, AValueOutsideTheRelationshipsIsOutOfRange) {
  EXPECT_THROW(CreateSelectionStrategy(static_cast<SelectionRelationship>(3)), std::out_of_range);
}

}  // namespace
}  // namespace tovak::game
