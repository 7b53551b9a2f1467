/*
 * Presses a risk selector's minus and plus through its handler and checks the switched objects,
 * the pager's page, the group's interactable flag and the risk events. The fixture assembles a
 * selector with a pager and a video button, and the tests supply the video's outcome themselves.
 * The first three tests call Setup directly. The last goes through a SelectionController, to
 * follow an unlock from the watched video through the account and back to the panel.
 */
#include "game/mainmenu/paging_selectors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/subscription.h"
#include "game/mainmenu/selection_controller.h"
#include "game/mainmenu/selection_test_util.h"

namespace tovak::game {
namespace {

using Names = std::vector<std::string>;

// A switch of two objects, one per UIActivity value.
StateBy<UIActivity, engine::GameObject> TwoStates(engine::testing::World& world, const std::string& name,
                                                  engine::GameObject* parent) {
  // Disable has to be the first group, because Shown reads state 0 as off and state 1 as on.
  std::vector<ItemsBy<UIActivity, engine::GameObject>> groups;
  groups.emplace_back(UIActivity::Disable, std::vector<engine::Ref<engine::GameObject>>{world.Create(name + "Off", parent)});
  groups.emplace_back(UIActivity::Enable, std::vector<engine::Ref<engine::GameObject>>{world.Create(name + "On", parent)});
  return StateBy<UIActivity, engine::GameObject>(std::move(groups));
}

// Which of the two objects shows: "on", "off", or something else when not exactly one does.
std::string Shown(const StateBy<UIActivity, engine::GameObject>& stater) {
  const bool off = stater.States()[0].Items()[0]->activeSelf();
  const bool on = stater.States()[1].Items()[0]->activeSelf();
  // Equal flags mean the switch did not leave exactly one object showing; the separate text makes
  // such a case fail against both "on" and "off".
  return on == off ? "both or none" : on ? "on" : "off";
}

class RiskPagingSelectorTest : public testing::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    engine::GameObject* object = world.Create("RiskPagingSelector");
    // Kept inactive until the references are set: OnEnable subscribes to the pager and the video
    // button only if they are there, and would skip them if it ran now.
    object->SetActive(false);
    object->AddComponent<engine::RectTransform>();
    group = object->AddComponent<engine::CanvasGroup>();
    risks = object->AddComponent<RiskPagingSelector>();
    risks->pagingController = object->AddComponent<PagingController>();
    risks->currentSelectionText = world.Create("Caption", object)->AddComponent<engine::Text>();
    risks->rewardedStater = TwoStates(world, "Mark", object);
    risks->minusButtonStater = TwoStates(world, "Minus", object);
    risks->plusButtonStater = TwoStates(world, "Plus", object);
    engine::GameObject* rewarded = world.Create("Rewarded", object);
    rewarded->AddComponent<engine::Button>();
    auto* button = rewarded->AddComponent<BaseRewardedVideoBtn>();
    button->adPlace = AdPlaces::risk_factor_selection_rewarded;
    button->loadingObj = world.Create("Loading", rewarded);
    risks->rewardedButton = button;
    object->SetActive(true);
    // Start subscribes the relay that raises RiskFactorChangedEvent; before it has run, no choice
    // would reach riskEvents.
    world.Step();  // its start-up
    subscription = EventBus::Instance().Get<RiskFactorChangedEvent>().Subscribe(
        [this](const RiskFactorChangedEvent& e) { riskEvents.push_back(e.Index); });
  }
  bool VideoRequested() const { return risks->rewardedButton->AdRequestInProgress(); }
  int32_t Page() const { return risks->pagingController->CurrentIndex(); }

  RiskPagingSelector* risks = nullptr;
  engine::CanvasGroup* group = nullptr;
  engine::Subscription subscription;
  std::vector<int32_t> riskEvents;
};

TEST_F(RiskPagingSelectorTest, TheButtonsAndTheUnlockMarkFollowTheShownOption) {
  struct Case {
    int32_t count, selected, lastUnlocked;
    std::string mark, minus, plus;
  };
  // The mark needs both index < count - 1 and index == lastUnlocked. In the first row 2 < 4 and 2
  // == 2 hold, so it is on; in the third 4 < 4 fails although the indices match; in the second 0
  // == 2 fails.
  const Case cases[] = {
      {5, 2, 2, "on", "on", "on"},     // the plus press plays the video
      {5, 0, 2, "off", "off", "on"},
      {5, 4, 4, "off", "on", "off"},   // every option open: nothing left to unlock
      {5, 4, 3, "off", "on", "off"},   // past the last open one (a replaced panel's index)
      {1, 0, 0, "off", "off", "off"},
  };
  // One selector is set up again for each row, so a switch left over from the row before would
  // show as a failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " " << c.selected << " " << c.lastUnlocked);
    risks->Setup(c.count, Names{"Low", "Mid", "High"}, c.selected, c.lastUnlocked);
    EXPECT_EQ(Shown(risks->rewardedStater), c.mark);
    EXPECT_EQ(Shown(risks->minusButtonStater), c.minus);
    EXPECT_EQ(Shown(risks->plusButtonStater), c.plus);
    EXPECT_EQ(Page(), c.selected);
    // Only three names are given for up to five options, so index 4 has no name and its caption is
    // expected to be empty.
    EXPECT_EQ(risks->currentSelectionText->text, c.selected < 3 ? Names({"Low", "Mid", "High"})[static_cast<size_t>(c.selected)] : "");
  }
  EXPECT_TRUE(riskEvents.empty());  // a set-up is no choice
}

TEST_F(RiskPagingSelectorTest, MinusAndPlusPageThroughTheOpenOptions) {
  risks->Setup(5, Names{"Low", "Mid", "High"}, 0, 2);
  risks->OnChangeButtonClicked(1);
  risks->OnChangeButtonClicked(1);
  // Direction 0 is neither minus nor plus and must add no event: two plus presses from 0 give 1
  // and 2, nothing more.
  risks->OnChangeButtonClicked(0);
  EXPECT_EQ(riskEvents, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(risks->currentSelectionText->text, "High");
  // From 2 the presses give 1 and 0. The third changes no page, so it raises no event and the list
  // stays at four entries.
  risks->OnChangeButtonClicked(-1);
  risks->OnChangeButtonClicked(-1);
  risks->OnChangeButtonClicked(-1);  // the first option: the pager stops
  EXPECT_EQ(riskEvents, (std::vector<int32_t>{1, 2, 1, 0}));
  EXPECT_FALSE(VideoRequested());

  risks->Setup(3, {}, 2, 2);  // every option open: the plus press on the last one plays no video
  // The index is 2 of 3 options, so 2 < 2 fails in IsNextRewarded and the press goes to the pager,
  // which stops at its end. The group is therefore not blocked either.
  risks->OnChangeButtonClicked(1);
  EXPECT_FALSE(VideoRequested());
  EXPECT_TRUE(group->interactable);
  EXPECT_EQ(Page(), 2);
}

TEST_F(RiskPagingSelectorTest, PlusOnTheLastOpenOptionPlaysTheVideoAndAFailureReturnsThere) {
  risks->Setup(5, {}, 2, 2);
  risks->OnChangeButtonClicked(1);
  EXPECT_TRUE(VideoRequested());
  // The page stays on the open option while the video is pending; the press has only blocked the
  // group.
  EXPECT_EQ(Page(), 2);
  EXPECT_FALSE(group->interactable);
  EXPECT_FALSE(risks->IsActive());
  // The skip comes back through the RewardedSelector as a failure, which unblocks the group and
  // selects 2 again. That repeated selection is the single event expected below, though the page
  // never moved.
  FinishVideo(AdPlaces::risk_factor_selection_rewarded, StatusCode::UserSkipped);
  EXPECT_TRUE(group->interactable);
  EXPECT_EQ(riskEvents, std::vector<int32_t>{2});

  // A video that fails to load ends the button's request with no result: the same as a failed video.
  risks->OnChangeButtonClicked(1);
  ASSERT_FALSE(group->interactable);
  // Raised on the button directly, so this goes through the load subscription made in OnEnable and
  // not through the RewardedSelector. The second 2 in the list comes from this path.
  risks->rewardedButton->VideoLoadCompleted.Invoke(RewardedVideoLoadCompleteArgs(StatusCode::NoFill));
  EXPECT_TRUE(group->interactable);
  EXPECT_EQ(riskEvents, (std::vector<int32_t>{2, 2}));
}

TEST_F(RiskPagingSelectorTest, AWatchedVideoOnAPanelMovesToTheUnlockedOption) {
  engine::GameObject* object = world.Create("SelectionController");
  object->SetActive(false);
  auto* controller = object->AddComponent<SelectionController>();
  controller->relationship = SelectionRelationship::BoardDependentRisk;
  controller->riskSelector = risks;
  object->SetActive(true);
  // Unlock levels are stored per board; this single entry opens risks 0 and 1 for the first board.
  SetPlayerData("lurfibb", std::vector<int32_t>{1});
  controller->ConfigureSelectedIndices(-1, -1);
  controller->ConfigureRisks(4, {});
  // The board-dependent relationship must have switched the selector to this key, or the unlock
  // would be written and listened for under the other one.
  ASSERT_EQ(risks->PlayerDataKey(), "lurfibb");
  ASSERT_EQ(Page(), 1);

  // Option 1 is the last open one of four, so this press asks for the video and leaves the page
  // where it is.
  risks->OnChangeButtonClicked(1);
  FinishVideo(AdPlaces::risk_factor_selection_rewarded);
  EXPECT_EQ(account.UnlockedRiskFactorByBoard(), std::vector<int32_t>{2});
  EXPECT_EQ(controller->SelectedRiskIndex(), 2);
  EXPECT_EQ(risks->LastUnlockedIndex(), 2);
  EXPECT_EQ(Page(), 2);
  EXPECT_TRUE(group->interactable);
  // Option 2 is now the last open one and 2 < 3 leaves another to unlock, so the mark is on again.
  EXPECT_EQ(Shown(risks->rewardedStater), "on");
  ASSERT_FALSE(riskEvents.empty());
  // Only the final event is fixed, so this holds however many selections the unlock causes on the
  // way to 2.
  EXPECT_EQ(riskEvents.back(), 2);
}

}  // namespace
}  // namespace tovak::game
