/*
 * Drives the selection panel over a risk and a board selector and checks what it selects, shows
 * and stores. Tests put unlock levels into the player data where they need them, make a controller
 * for one relationship, configure its selection and options, then press items or raise events.
 * Results are read from the controller, the item states, the account and a list of what an
 * ordinary subscriber heard. A last unlocked index n leaves options 0 to n open, so the expected
 * states follow from that level and the selection.
 */
#include "game/mainmenu/selection_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/testing/log_capture.h"
#include "game/mainmenu/selection_test_util.h"

namespace tovak::game {
namespace {

using testing::ButtonType;
using testing::States;
using Ints = std::vector<int32_t>;
using Names = std::vector<std::string>;

// The two selectors are made once per test and shared by the controllers that test makes, so a
// second controller works on the same selector objects as the first.
class SelectionControllerTest : public testing::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    risks = testing::MakeRiskSelector(world);
    boards = testing::MakeBoardSelector(world);
  }

  // A panel's controller over both selectors (or the given ones), made with its relationship.
  SelectionController* MakeController(SelectionRelationship relationship, bool withRisks = true, bool withBoards = true) {
    engine::GameObject* object = world.Create("SelectionController");
    // The object stays inactive until the relationship and selectors are filled in, so the panel
    // starts with its layout data in place.
    object->SetActive(false);
    auto* made = object->AddComponent<SelectionController>();
    made->relationship = relationship;
    if (withRisks) made->riskSelector = risks;
    if (withBoards) made->boardSelector = boards;
    object->SetActive(true);
    return made;
  }
  // What an ordinary subscriber (the main menu) reads of `panel` in its handlers; it subscribes before the
  // panel is made, so only the panel's primary subscription puts the panel first.
  void ListenAsMainMenu() {
    // Both handlers read through `panel` when an event arrives, not when they subscribe, so a test
    // must assign `panel` before anything raises a risk or board event.
    subscriptions.Add(EventBus::Instance().Get<RiskFactorChangedEvent>().Subscribe([this](const RiskFactorChangedEvent& e) {
      heard.push_back("risk " + std::to_string(e.Index) + " -> " + Selection(*panel));
    }));
    subscriptions.Add(EventBus::Instance().Get<BoardIndexChangedEvent>().Subscribe([this](const BoardIndexChangedEvent& e) {
      heard.push_back("board " + std::to_string(e.Index) + " -> " + Selection(*panel));
    }));
  }
  // The short form used in all expectations: "r2b3" is risk 2 with board 3.
  static std::string Selection(const SelectionController& controller) {
    return "r" + std::to_string(controller.SelectedRiskIndex()) + "b" + std::to_string(controller.SelectedBoardIndex());
  }

  RiskSelector* risks = nullptr;
  BoardSelector* boards = nullptr;
  engine::SubscriptionSet subscriptions;
  std::vector<std::string> heard;
  SelectionController* panel = nullptr;
};

// With both indices negative, a risk-dependent panel takes risk 2 from "luri" and then entry 2 of
// "lubibr", board 3. Given risk 1, it reads entry 1 instead, board 0. The explicit board 5 is
// taken as it is, beyond the unlocked level 1, and no options are configured here that would limit
// it.
TEST_F(SelectionControllerTest, TheStartingSelectionTakesEachSidesLastUnlockedOption) {
  struct Case {
    SelectionRelationship relationship;
    int32_t riskIndex, boardIndex;
    std::string selection;
  };
  SetPlayerData("luri", 2);
  SetPlayerData("lubi", 1);
  SetPlayerData("lubibr", Ints{0, 0, 3});
  SetPlayerData("lurfibb", Ints{4, 2});
  const Case cases[] = {
      {SelectionRelationship::RiskDependentBoard, -1, -1, "r2b3"},
      // The risk level of board 0 (the board held before the call), then the last unlocked board.
      {SelectionRelationship::BoardDependentRisk, -1, -1, "r4b1"},
      {SelectionRelationship::Independent, -1, -1, "r2b1"},
      {SelectionRelationship::RiskDependentBoard, 1, -1, "r1b0"},
      {SelectionRelationship::Independent, 0, 5, "r0b5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection);
    SelectionController* controller = MakeController(c.relationship);
    controller->ConfigureSelectedIndices(c.riskIndex, c.boardIndex);
    EXPECT_EQ(Selection(*controller), c.selection);
  }
}

// Risk 4 does not fit two options and becomes 1, the last one. The risks are configured first
// because the board level is looked up by the selected risk: entry 1 of {0, 1} is 1, while risk 4
// would lie past the end and read 0.
TEST_F(SelectionControllerTest, ConfiguringKeepsTheSelectionWithinTheOptionsAndSetsTheSelectorsUp) {
  SetPlayerData("luri", 2);
  SetPlayerData("lubibr", Ints{0, 1});
  SelectionController* controller = MakeController(SelectionRelationship::RiskDependentBoard);
  controller->ConfigureSelectedIndices(4, 1);
  controller->ConfigureRisks(2, Names{"Low", "High"}).ConfigureBoards(3, Names{"8", "12", "16"});
  EXPECT_EQ(Selection(*controller), "r1b1");
  EXPECT_EQ(risks->SelectedIndex(), 1);
  // Only the selection is limited to the options; the unlocked level keeps its stored value 2
  // although the last option is 1.
  EXPECT_EQ(risks->LastUnlockedIndex(), 2);
  EXPECT_FALSE(risks->isDependent);
  EXPECT_EQ(risks->currentSelectionText->text, "High");
  EXPECT_TRUE(boards->isDependent);
  EXPECT_EQ(boards->LastUnlockedIndex(), 1);  // the level of risk 1
  EXPECT_EQ(States(*boards), (std::vector<ButtonType>{ButtonType::NotSelected, ButtonType::Selected, ButtonType::Rewarded}));
}

// The start reads the risk level of board 0, which is 2, and then moves to board 2, the last
// unlocked board. Each later press looks the risk up for the pressed board: entry 1 is 1, entry 0
// is 2, and board 2 has no entry and gives 0.
TEST_F(SelectionControllerTest, OnABoardDependentPanelABoardChoiceSelectsThatBoardsNewestRisk) {
  SetPlayerData("lubi", 2);
  SetPlayerData("lurfibb", Ints{2, 1});
  ListenAsMainMenu();
  SelectionController* controller = panel = MakeController(SelectionRelationship::BoardDependentRisk);
  controller->ConfigureSelectedIndices(-1, -1);
  controller->ConfigureBoards(3, {}).ConfigureRisks(4, {});
  ASSERT_EQ(Selection(*controller), "r2b2");

  boards->items[1]->Select();
  boards->items[0]->Select();  // board 0 keeps its own level
  boards->items[2]->Select();  // no entry yet: the first risk
  // Only board events are heard: the risk that follows a board choice is already updated when the
  // board event reaches the listener, and no risk event is raised for it.
  EXPECT_EQ(heard, (Names{"board 1 -> r1b1", "board 0 -> r2b0", "board 2 -> r0b2"}));
  EXPECT_EQ(risks->LastUnlockedIndex(), 0);
  // With level 0, option 1 is the next to unlock, option 2 is exactly two steps beyond the open
  // one and option 3 lies further out.
  EXPECT_EQ(States(*risks), (std::vector<ButtonType>{ButtonType::Selected, ButtonType::Rewarded, ButtonType::FirstLocked,
                                                     ButtonType::Locked}));
  EXPECT_EQ(States(*boards), (std::vector<ButtonType>{ButtonType::NotSelected, ButtonType::NotSelected, ButtonType::Selected}));
}

TEST_F(SelectionControllerTest, AnUnlockKeyUpdateMovesThatSideToItsNewestOptionOnlyWhileTheSelectorIsActive) {
  ListenAsMainMenu();
  SelectionController* controller = panel = MakeController(SelectionRelationship::Independent);
  controller->ConfigureSelectedIndices(-1, -1);
  controller->ConfigureBoards(4, {}).ConfigureRisks(4, {});

  // While the board selector is not interactable, a new board level must not move the selection,
  // so the update to 2 leaves the list empty.
  boards->UpdateInteractable(false);  // a round runs, or its video is pending
  SetPlayerData("lubi", 2);
  EXPECT_TRUE(heard.empty());
  boards->UpdateInteractable(true);
  SetPlayerData("lubi", 3);
  SetPlayerData("luri", 1);
  SetPlayerData("lfwr", 5);  // no selection key
  // The update to 2 is not replayed once the selector is active again; the first event heard is
  // the one for level 3. The risk update then finds board 3 still selected.
  EXPECT_EQ(heard, (Names{"board 3 -> r0b3", "risk 1 -> r1b3"}));
  EXPECT_EQ(boards->LastUnlockedIndex(), 3);
  EXPECT_EQ(risks->LastUnlockedIndex(), 1);
}

// Follows one unlock from end to end: the press plays the video, the reward is stored as risk
// level 1, and that player-data update selects option 1, which raises the single risk event heard.
TEST_F(SelectionControllerTest, AWatchedUnlockVideoStoresTheLevelAndSelectsTheNewOption) {
  InitMedianIn(world, RewardedPlaceSettings("risk_factor_selection_rewarded", "unit-risk"));
  ListenAsMainMenu();
  SelectionController* controller = panel = MakeController(SelectionRelationship::Independent);
  controller->ConfigureSelectedIndices(-1, -1);
  controller->ConfigureBoards(1, {}).ConfigureRisks(3, Names{"Low", "Mid", "High"});

  // Nothing is unlocked yet, so option 0 is open and option 1 is the one whose press asks for the
  // video.
  risks->Items()[1]->Select();  // the Rewarded option plays the video
  world.StepFor(1500);
  EXPECT_EQ(account.UnlockedRiskIndex(), 1);
  EXPECT_EQ(heard, Names{"risk 1 -> r1b0"});
  EXPECT_EQ(risks->currentSelectionText->text, "Mid");
  // Level 1 opens options 0 and 1, which moves the Rewarded state on to option 2.
  EXPECT_EQ(States(*risks), (std::vector<ButtonType>{ButtonType::NotSelected, ButtonType::Selected, ButtonType::Rewarded}));
  EXPECT_FALSE(risks->Items()[1]->rewardedButton->AdRequestInProgress());
}

// The key carried by the event decides the side: a key that belongs to neither side of this panel
// changes no level.
TEST_F(SelectionControllerTest, AnUnlockIsWrittenForTheSideItsKeyNames) {
  SetPlayerData("lubibr", Ints{1});
  SelectionController* controller = MakeController(SelectionRelationship::RiskDependentBoard);
  controller->ConfigureSelectedIndices(2, 0);
  controller->ConfigureRisks(3, {}).ConfigureBoards(3, {});
  Raise(RewardedSelectorUnlockedEvent(2, "lumi"));  // another selector's key
  EXPECT_EQ(account.UnlockedBoardIndexByRisk(), Ints{1});
  EXPECT_EQ(account.UnlockedRiskIndex(), 0);
  Raise(RewardedSelectorUnlockedEvent(1, "lubibr"));
  // The selected risk is 2, so the list {1} is padded to three entries and entry 2 gets the level,
  // while the level of risk 0 is kept.
  EXPECT_EQ(account.UnlockedBoardIndexByRisk(), (Ints{1, 0, 1}));
  Raise(RewardedSelectorUnlockedEvent(2, "luri"));
  EXPECT_EQ(account.UnlockedRiskIndex(), 2);
}

TEST_F(SelectionControllerTest, VisibilitiesShowOnlySelectorsWithAChoiceAndSkipAMissingOne) {
  SelectionController* controller = MakeController(SelectionRelationship::Independent);
  controller->ConfigureRisks(1, {}).ConfigureBoards(3, {});
  EXPECT_EQ(controller->SetVisibilities(), std::make_pair(false, true));
  EXPECT_FALSE(risks->Root()->activeSelf());
  EXPECT_TRUE(boards->Root()->activeSelf());

  // This panel has no risk selector, yet the result still says true for risks: the pair reflects
  // the option counts, and the absent selector is just not touched.
  SelectionController* boardsOnly = MakeController(SelectionRelationship::Independent, false, true);
  boardsOnly->ConfigureSelectedIndices(-1, -1);
  boardsOnly->ConfigureRisks(4, {}).ConfigureBoards(1, {});
  EXPECT_EQ(boardsOnly->SetVisibilities(), std::make_pair(true, false));
  EXPECT_FALSE(boards->Root()->activeSelf());
}

TEST_F(SelectionControllerTest, ARelationshipOutsideTheSetLeavesThePanelWithoutAStrategy) {
  // The capture is in place before the panel is made because the exception is logged while it
  // starts up.
  engine::testing::LogCapture log;
  SelectionController* controller = MakeController(static_cast<SelectionRelationship>(7));
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Exception, "relationship out of range"));
  // No strategy was kept from the failed start, so asking again throws again.
  EXPECT_THROW(controller->Strategy(), std::out_of_range);
}

}  // namespace
}  // namespace tovak::game
