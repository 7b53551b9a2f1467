/*
 * Tests the pooled button selectors, mostly through the risk side, against a simulated world and
 * the real event bus. Each test calls Setup with a count, a selection and a last unlocked index,
 * then presses items, finishes videos or writes player data, and reads the item states and the
 * events gathered by the fixture. Setup comes first each time, since it creates the items and the
 * object that listens for unlock videos.
 */
#include "game/mainmenu/button_group_selectors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/subscription.h"
#include "engine/testing/log_capture.h"
#include "game/mainmenu/selection_test_util.h"

namespace tovak::game {
namespace {

using testing::ButtonType;
using testing::States;

class ButtonGroupSelectorTest : public testing::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    risks = testing::MakeRiskSelector(world);
    subscriptions.Add(EventBus::Instance().Get<RiskFactorChangedEvent>().Subscribe(
        [this](const RiskFactorChangedEvent& e) { riskEvents.push_back(e.Index); }));
    // Joins key and index into one string, such as "luri=2", so one comparison checks both.
    subscriptions.Add(EventBus::Instance().Get<RewardedSelectorUnlockedEvent>().Subscribe(
        [this](const RewardedSelectorUnlockedEvent& e) { unlocks.push_back(e.PlayerDataKey + "=" + std::to_string(e.UnlockedIndex)); }));
  }
  // Valid until the next Setup, which refills the list; at() throws on an index past the options.
  RiskFactorSelectionItem& Item(int index) { return *risks->Items().at(static_cast<size_t>(index)); }

  RiskSelector* risks = nullptr;
  engine::SubscriptionSet subscriptions;
  std::vector<int32_t> riskEvents;
  std::vector<std::string> unlocks;
};

TEST_F(ButtonGroupSelectorTest, EachOptionTakesItsStateFromTheLastUnlockedIndex) {
  struct Case {
    int32_t count, selected, lastUnlocked;
    std::vector<ButtonType> states;
  };
  // In the first row the last unlocked index is 1: options 0 and 1 are open, 2 is Rewarded (1 +
  // 1), 3 is FirstLocked (1 + 2) and 4 is Locked. The second and fourth rows have every option
  // open, so no locked state appears.
  const Case cases[] = {
      {5, 0, 1, {ButtonType::Selected, ButtonType::NotSelected, ButtonType::Rewarded, ButtonType::FirstLocked, ButtonType::Locked}},
      {3, 1, 2, {ButtonType::NotSelected, ButtonType::Selected, ButtonType::NotSelected}},
      {4, 0, 0, {ButtonType::Selected, ButtonType::Rewarded, ButtonType::FirstLocked, ButtonType::Locked}},
      {1, 0, 0, {ButtonType::Selected}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // Two names for up to five options, so the later items exercise the empty description.
    risks->Setup(c.count, {"Low", "Mid"}, c.selected, c.lastUnlocked);
    EXPECT_EQ(States(*risks), c.states);
    for (int i = 0; i < c.count; ++i) {
      // The state's own objects are the ones shown, and the names past the list are empty.
      EXPECT_TRUE(Item(i).stateTransforms.States()[static_cast<size_t>(c.states[static_cast<size_t>(i)])].Items()[0]->activeSelf());
      EXPECT_EQ(Item(i).descriptionTexts[0]->text, i == 0 ? "Low" : i == 1 ? "Mid" : "");
      EXPECT_EQ(Item(i).IsSelected(), i == c.selected);
    }
    EXPECT_EQ(risks->currentSelectionText->text, c.selected == 0 ? "Low" : "Mid");
  }
  // Setup runs Select once for every item and so invokes OnIndexChanged, yet no risk event may
  // reach the bus.
  EXPECT_TRUE(riskEvents.empty());  // a set-up announces nothing
}

TEST_F(ButtonGroupSelectorTest, ASetUpReusesThePooledItems) {
  risks->Setup(5, {}, 0, 4);
  risks->Setup(2, {}, 1, 1);
  // The first set-up needed five items; the second uses two of them, and the other three stay
  // under the container for reuse.
  EXPECT_EQ(risks->itemContainer->gameObject()->childCount(), 5);
  EXPECT_EQ(risks->Items().size(), 2u);
  EXPECT_EQ(States(*risks), (std::vector<ButtonType>{ButtonType::NotSelected, ButtonType::Selected}));
  EXPECT_EQ(risks->currentSelectionText->text, "");  // no names: the caption stays empty
}

TEST_F(ButtonGroupSelectorTest, PressingAnOpenOptionSelectsItThroughTheBus) {
  // With index 2 the last open one, option 2 can be selected directly and option 3 is the one
  // offered for a video.
  risks->Setup(4, {}, 0, 2);
  Item(2).Select();
  EXPECT_EQ(riskEvents, std::vector<int32_t>{2});
  EXPECT_EQ(States(*risks), (std::vector<ButtonType>{ButtonType::NotSelected, ButtonType::NotSelected,
                                                     ButtonType::Selected, ButtonType::Rewarded}));
  // Gives the highlight time to reach its final alpha before it is compared.
  world.StepFor(200);
  EXPECT_FLOAT_EQ(Item(2).selectedImage->color.a, 1);
  EXPECT_FLOAT_EQ(Item(0).selectedImage->color.a, 0);
  EXPECT_EQ(Item(2).descriptionTexts[0]->color, Item(2).selectedColor);

  Item(2).Select();  // already selected: nothing
  EXPECT_EQ(riskEvents, std::vector<int32_t>{2});
}

TEST_F(ButtonGroupSelectorTest, TheRewardedOptionPlaysTheVideoAndLockedOnesOnlyWhenClickable) {
  // The last unlocked index is 1, so 2 is Rewarded, 3 FirstLocked and 4 Locked. Neither locked
  // option may start a request until the configuration allows it.
  risks->Setup(5, {}, 0, 1);
  Item(4).Select();  // Locked, "rewarded_lock_clickable" off
  Item(3).Select();  // FirstLocked
  EXPECT_FALSE(Item(4).rewardedButton->AdRequestInProgress());
  EXPECT_FALSE(Item(3).rewardedButton->AdRequestInProgress());
  Item(2).Select();
  EXPECT_TRUE(Item(2).rewardedButton->AdRequestInProgress());
  EXPECT_TRUE(riskEvents.empty());

  engine::testing::LogCapture quiet;  // the configuration without a remote one logs its missing models
  GameConfigs configs = nlohmann::json{{"defaultConfig", {{"rewarded_lock_clickable", true}}}}.get<GameConfigs>();
  auto load = configs.Load();
  world.StepUntilWithPoolDrained([&] { return load.IsCompleted(); });
  ASSERT_TRUE(configs.IsRewardedLockClickable());
  // Points at a local object, so it is set back to null below, before configs goes out of scope.
  root.configs = &configs;
  Item(4).Select();
  EXPECT_TRUE(Item(4).rewardedButton->AdRequestInProgress());
  root.configs = nullptr;
}

TEST_F(ButtonGroupSelectorTest, AWatchedVideoUnlocksOnlyTheNextOptionAndNothingWhenAllAreOpen) {
  // Index 2 is the next option to unlock and also the last of the three, so one video opens
  // everything and a second has nothing left to give.
  risks->Setup(3, {}, 0, 1);
  FinishVideo(AdPlaces::board_selection_rewarded);  // another place
  FinishVideo(AdPlaces::risk_factor_selection_rewarded, StatusCode::UserSkipped);
  EXPECT_TRUE(unlocks.empty());
  FinishVideo(AdPlaces::risk_factor_selection_rewarded);
  EXPECT_EQ(unlocks, std::vector<std::string>{"luri=2"});
  FinishVideo(AdPlaces::risk_factor_selection_rewarded);  // the last option is open now
  EXPECT_EQ(unlocks, std::vector<std::string>{"luri=2"});

  // Set before Setup, which reads the key once for its new RewardedSelector. From a last unlocked
  // index of 0 the video then reports index 1 under the other key.
  risks->isDependent = true;
  risks->Setup(3, {}, 0, 0);
  FinishVideo(AdPlaces::risk_factor_selection_rewarded);
  EXPECT_EQ(unlocks, (std::vector<std::string>{"luri=2", "lurfibb=1"}));

  // Deactivating runs OnDisable, which also disables the RewardedSelector, so the finished video
  // adds no entry.
  risks->gameObject()->SetActive(false);  // a hidden selector unlocks nothing
  FinishVideo(AdPlaces::risk_factor_selection_rewarded);
  EXPECT_EQ(unlocks.size(), 2u);
}

TEST_F(ButtonGroupSelectorTest, AnUpdateOfItsKeyRecomputesTheStatesKeepingTheSelectedOption) {
  risks->Setup(4, {}, 2, 3);
  SetPlayerData("lubi", 1);  // another key
  // The states are computed from the last unlocked index given to Setup, here 3, not from the
  // value written. All four options therefore stay open, and option 2 stays selected.
  SetPlayerData("luri", 1);
  EXPECT_EQ(States(*risks), (std::vector<ButtonType>{ButtonType::NotSelected, ButtonType::NotSelected,
                                                     ButtonType::Selected, ButtonType::NotSelected}));
  // With no option selected (the selected one was the unlockable one), option 0 is taken.
  risks->Setup(4, {}, 1, 0);
  ASSERT_EQ(Item(1).CurrentState(), ButtonType::Rewarded);
  // The update finds no Selected item and falls back to option 0, moving SelectedIndex from 1 to
  // 0.
  SetPlayerData("luri", 0);
  EXPECT_EQ(risks->SelectedIndex(), 0);
  EXPECT_EQ(Item(0).CurrentState(), ButtonType::Selected);
}

TEST_F(ButtonGroupSelectorTest, ABoardItemCatchesClicksOnlyWhileNotSelected) {
  BoardSelector* boards = testing::MakeBoardSelector(world);
  boards->Setup(2, {}, 0, 1);
  // Added after Setup, because the items exist only from then on.
  for (const auto& item : boards->items) item->canvasGroup = item->gameObject()->AddComponent<engine::CanvasGroup>();
  // Selecting option 1 must change both items: the new choice lets clicks through, while the one
  // it replaces catches them again.
  boards->items[1]->Select();
  EXPECT_FALSE(boards->items[1]->canvasGroup->blocksRaycasts);
  EXPECT_TRUE(boards->items[0]->canvasGroup->blocksRaycasts);
  EXPECT_EQ(boards->PlayerDataKey(), "lubi");
  // Takes effect without another Setup, as PlayerDataKey reads the flag on each call.
  boards->isDependent = true;
  EXPECT_EQ(boards->PlayerDataKey(), "lubibr");
}

}  // namespace
}  // namespace tovak::game
