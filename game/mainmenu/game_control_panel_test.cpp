/*
 * Drives a complete control panel through its buttons, pager and popover and checks the selection,
 * the caption, the raised events and the unlock offer. The fixture builds the panel under a
 * screen, loads ad settings and relays video results to the event bus, so a watched video takes
 * the whole path to the account's unlock count and back to the buttons. Further tests cover the
 * order in which the selectors are configured and the fading of blocked groups. A test assigns
 * MakePanel's result to `panel` before it uses the helpers, which read that pointer.
 */
#include "game/mainmenu/game_control_panel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/localization/localization.h"
#include "engine/resources/resources_test_util.h"
#include "engine/ui/canvas.h"
#include "game/mainmenu/selection_test_util.h"
#include "game/mainmenu/ui_group_blocking.h"

namespace tovak::game {
namespace {

using Bets = std::vector<int64_t>;
using Ints = std::vector<int32_t>;

// The ad place named here matches the one MakePopover gives its video button.
constexpr const char* kAdSettings = R"({"rewarded_video_settings": {"frequency": 0}, "autoLoad": false,
    "ad_places": {"bet_unlock_rewarded": {"adunits": [{"adunit_id": "unit-bet"}], "adUnitTypeId": 2, "frequency": 0}}})";

// A control panel as a screen lays it out: the bet pager with its caption and buttons, a selection
// controller over both selectors and the rewarded-bet popover, over a loaded account and the ads stand-in;
// the test stands in for the ad policy by passing every rewarded show result to the bus.
class GameControlPanelTest : public testing::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    // The panel passes the current bet as the argument for {0}, so a bet of 50 reads "Unlock the
    // 50 bet".
    assets.Write("StringTable/en.json", R"json({"GALTRIP.REWARDED_BET": "Unlock the {0} bet"})json");
    engine::Localization::ResetForTests();
    relay = median().OnRewardedVideoShowCompleteEvent.Subscribe(
        [](AdMedian*, const RewardedVideoShowCompleteArgs& args) { Raise(RewardedVideoCompleteEvent(args)); });
    median().Init(std::make_shared<AdSettingsResponseView>(kAdSettings), true);
    world.Step();
    ASSERT_TRUE(median().IsInit());
    // Records each raised index in order, which lets a test prove that a click or an unlock caused
    // no extra report.
    betEvents = EventBus::Instance().Get<BetIndexChangedEvent>().Subscribe(
        [this](const BetIndexChangedEvent& e) { heardBets.push_back(e.Index); });
  }
  void TearDown() override {
    // Both subscriptions end before the base tears down what it set up; the second one's handler
    // writes into this fixture.
    relay.Reset();
    betEvents.Reset();
    engine::Localization::ResetForTests();
    SelectionTest::TearDown();
  }

  GameControlGroup* MakePanel(SelectionRelationship relationship = SelectionRelationship::Independent) {
    engine::GameObject* screen = world.Create("Screen");
    screen->AddComponent<engine::Canvas>();
    engine::GameObject* object = world.Create("ControlPanel", screen);
    // Kept inactive while it is assembled, so that Awake finds the buttons to bind and OnEnable
    // finds the pager to subscribe to.
    object->SetActive(false);
    auto* made = object->AddComponent<GameControlGroup>();
    made->betSelector = world.Create("BetPager", object)->AddComponent<PagingController>();
    made->betText = world.Create("BetText", object)->AddComponent<engine::Text>();
    made->prevBetButton = world.Create("Prev", object)->AddComponent<engine::Button>();
    made->nextBetButton = world.Create("Next", object)->AddComponent<engine::Button>();
    engine::GameObject* controllerObject = world.Create("SelectionController", object);
    // The controller is assembled the same way: its relationship and both selectors are set before
    // it becomes active.
    controllerObject->SetActive(false);
    auto* controller = controllerObject->AddComponent<SelectionController>();
    controller->relationship = relationship;
    controller->riskSelector = risks = testing::MakeRiskSelector(world);
    controller->boardSelector = boards = testing::MakeBoardSelector(world);
    controllerObject->SetActive(true);
    made->selectionController = controller;
    // The popover is a child of the screen, not of the panel, so deactivating the panel object
    // does not deactivate the popover.
    made->rewardedBetPopover = MakePopover(screen);
    object->SetActive(true);
    return made;
  }
  RewardedBetPopover* MakePopover(engine::GameObject* screen) {
    engine::GameObject* object = world.Create("RewardedBetPopover", screen);
    object->SetActive(false);
    engine::GameObject* context = world.Create("Context", object);
    engine::GameObject* videoButton = world.Create("VideoButton", context);
    videoButton->AddComponent<engine::Button>();
    // Remembered in the fixture so that WatchUnlockVideo can press it; a later MakePopover
    // replaces it with the newest button.
    videoBtn = videoButton->AddComponent<BaseRewardedVideoBtn>();
    videoBtn->adPlace = AdPlaces::bet_unlock_rewarded;
    auto* made = object->AddComponent<RewardedBetPopover>();
    made->background = world.Create("Background", screen);
    made->rewardedVideoBtn = videoBtn;
    made->context = context;
    made->text = world.Create("Message", context)->AddComponent<engine::Text>();
    return made;
  }
  void WatchUnlockVideo() {
    videoBtn->OnWatchRewardClicked();
    // The popover closes some steps after the click, so the helper steps the world until it is
    // gone and fails if 50 steps are not enough.
    ASSERT_TRUE(world.StepUntil([&] { return !panel->rewardedBetPopover->IsOnScreen(); }, 50));
  }
  bool Offered() const { return panel->rewardedBetPopover->IsOnScreen(); }
  bool CanPageUp() const { return panel->nextBetButton->interactable; }
  bool CanPageDown() const { return panel->prevBetButton->interactable; }

  engine::resources_test::TempAssets assets;
  engine::Subscription relay;
  engine::Subscription betEvents;
  std::vector<int32_t> heardBets;
  RiskSelector* risks = nullptr;
  BoardSelector* boards = nullptr;
  BaseRewardedVideoBtn* videoBtn = nullptr;
  GameControlGroup* panel = nullptr;
};

TEST_F(GameControlPanelTest, PagingReachesTheFirstLockedBetWhereAWatchedVideoUnlocksIt) {
  panel = MakePanel();
  // With start 2 and nothing unlocked, indices 0 and 1 are free and index 2 is the first that
  // needs a video.
  panel->UpdateBets({10, 20, 50, 100}, 2, 0);
  EXPECT_EQ(panel->betText->text, "<sprite name=\"gem\">10");
  EXPECT_FALSE(CanPageDown());
  EXPECT_FALSE(Offered());

  panel->nextBetButton->Click();
  panel->nextBetButton->Click();
  EXPECT_EQ(panel->SelectedBetIndex(), 2);
  EXPECT_EQ(panel->CurrentBet(), 50);
  EXPECT_TRUE(CanPageDown());
  EXPECT_FALSE(CanPageUp());  // one bet past the free ones, no further
  ASSERT_TRUE(Offered());
  EXPECT_EQ(panel->rewardedBetPopover->text->text, "Unlock the 50 bet");
  EXPECT_NE(panel->BetSelector()->gameObject()->GetComponent<engine::Canvas>(), nullptr);  // lifted above it
  // The next button is off at the limit, so this click must neither move the pager nor add an
  // index to heardBets.
  panel->nextBetButton->Click();
  EXPECT_EQ(panel->SelectedBetIndex(), 2);

  WatchUnlockVideo();
  EXPECT_EQ(account.UnlockedBetIndex(), 1);
  EXPECT_EQ(panel->SelectedBetIndex(), 2);
  // No page was turned here: the player-data event alone refreshed the button. One unlock plus
  // start 2 moves the limit from 2 to 3.
  EXPECT_TRUE(CanPageUp());
  panel->nextBetButton->Click();
  EXPECT_EQ(panel->CurrentBet(), 100);
  // Index 3 is the new first locked bet, so it gets an offer of its own.
  EXPECT_TRUE(Offered());
  EXPECT_FALSE(CanPageUp());  // the last bet
  // One entry for the first UpdateBets and one for each page turned; the refused click and the
  // unlock added none.
  EXPECT_EQ(heardBets, (Ints{0, 1, 2, 3}));

  // A new bet list goes back to the requested bet.
  panel->UpdateBets({10, 20, 50, 100}, 2, 0);
  EXPECT_EQ(panel->SelectedBetIndex(), 0);
  // The report of page 0 is below the locked index 3, which closes the offer left open at the last
  // bet.
  EXPECT_FALSE(Offered());
  EXPECT_EQ(heardBets.back(), 0);
}

TEST_F(GameControlPanelTest, RejectingTheOfferStepsBackAndPagingBelowItClosesItSilently) {
  panel = MakePanel();
  panel->UpdateBets({10, 20, 50, 100}, 2, 2);
  ASSERT_TRUE(Offered());
  // Rejecting with the default argument runs the reject callback, which pages from 2 to 1.
  panel->rewardedBetPopover->OnRejectButtonClicked();
  EXPECT_EQ(panel->SelectedBetIndex(), 1);
  EXPECT_FALSE(Offered());

  panel->nextBetButton->Click();
  ASSERT_TRUE(Offered());
  // Here the paging comes first and the panel closes the offer itself. If that ran the reject
  // callback too, the selection would end at 0 instead of 1.
  panel->prevBetButton->Click();
  EXPECT_FALSE(Offered());
  EXPECT_EQ(panel->SelectedBetIndex(), 1);  // closing did not step back once more
  EXPECT_EQ(account.UnlockedBetIndex(), 0);
}

// Each case sets a stored unlock count, a start and a requested index over four bets. In the
// first, 9 is cut to index 3, which lies past the limit of 2, so the offer shows and the next
// button is off. In the last, 2147483647 + 2 must be added in 64 bits; a sum wrapped to a negative
// number would put an offer on index 1.
TEST_F(GameControlPanelTest, TheSelectionAndTheOfferFollowTheFreeBets) {
  struct Case {
    const char* name;
    int32_t unlocked, startIndex, selectedIndex;
    int32_t shownIndex;
    bool offered, canPageUp;
  };
  const Case cases[] = {
      {"beyond the list shows the last bet", 0, 2, 9, 3, true, false},
      {"the default start leaves every bet free", 0, 65535, 1, 1, false, true},
      {"an unlock moves the first locked bet", 1, 2, 2, 2, false, true},
      {"a huge stored unlock count leaves every bet free", std::numeric_limits<int32_t>::max(), 2, 1, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stored before the panel is made, since UpdateBets reads the unlock count as soon as the page
    // is reported.
    SetPlayerData("lubeti", c.unlocked);
    panel = MakePanel();
    panel->UpdateBets({10, 20, 50, 100}, c.startIndex, c.selectedIndex);
    EXPECT_EQ(panel->SelectedBetIndex(), c.shownIndex);
    EXPECT_EQ(panel->betText->text, "<sprite name=\"gem\">" + std::to_string(panel->CurrentBet()));
    EXPECT_EQ(Offered(), c.offered);
    EXPECT_EQ(CanPageUp(), c.canPageUp);
    // Closes an offer without paging back, then disables the panel so that it drops its
    // subscriptions before the next case builds another.
    panel->rewardedBetPopover->OnRejectButtonClicked(false);
    panel->gameObject()->SetActive(false);
  }
}

TEST_F(GameControlPanelTest, TheIndependentSideIsConfiguredFirst) {
  // Each case's selected dependent-side index is clamped by the new options; the other side's unlock level
  // shows the index after the clamp only when the clamped side is configured first.
  SetPlayerData("lubibr", Ints{0, 3, 1});
  SetPlayerData("lurfibb", Ints{0, 3, 1});
  {
    panel = MakePanel(SelectionRelationship::RiskDependentBoard);
    // Risk 2 is selected, but only two risks follow, so it is clamped to 1. Boards configured
    // after that use entry 1 of {0, 3, 1}, which is 3; configured before it they would use entry
    // 2, which is 1.
    panel->GetSelectionController()->ConfigureSelectedIndices(2, 0);
    panel->UpdateSelections(2, 5, {"low", "high"}, {});
    EXPECT_EQ(panel->GetSelectionController()->SelectedRiskIndex(), 1);
    EXPECT_EQ(boards->LastUnlockedIndex(), 3);
    panel->gameObject()->SetActive(false);
  }
  {
    panel = MakePanel(SelectionRelationship::BoardDependentRisk);
    // The mirrored case: board 2 is clamped to 1 first, and the risks then take level 3 from the
    // same entry.
    panel->GetSelectionController()->ConfigureSelectedIndices(0, 2);
    panel->UpdateSelections(5, 2, {}, {});
    EXPECT_EQ(panel->GetSelectionController()->SelectedBoardIndex(), 1);
    EXPECT_EQ(risks->LastUnlockedIndex(), 3);
  }
}

TEST_F(GameControlPanelTest, BlockedGroupsTakeNoInputAndFadeExceptTheExceptions) {
  auto* first = world.Create("Bets")->AddComponent<engine::CanvasGroup>();
  auto* second = world.Create("Selectors")->AddComponent<engine::CanvasGroup>();
  auto* kept = world.Create("Kept")->AddComponent<engine::CanvasGroup>();
  const std::vector<engine::Ref<engine::CanvasGroup>> groups{first, second, kept};

  SetGroupsBlocked(groups, true, {kept->gameObject()});
  EXPECT_FALSE(first->interactable);
  // After 100 ms the fade must still be under way; after 400 ms in all it must have reached 0.4.
  // Input is blocked at once, without waiting for the fade.
  world.StepFor(100);
  EXPECT_GT(first->alpha, 0.4f);
  world.StepFor(300);
  EXPECT_FLOAT_EQ(first->alpha, 0.4f);
  EXPECT_FLOAT_EQ(second->alpha, 0.4f);
  EXPECT_TRUE(kept->interactable);
  EXPECT_FLOAT_EQ(kept->alpha, 1.0f);

  // Freeing in the middle of a fade replaces it.
  SetGroupsBlocked(groups, true);
  world.StepFor(100);
  SetGroupsBlocked(groups, false);
  // Long enough for the replaced fade to have ended as well, so an alpha of 1 shows that it no
  // longer pulls the groups down. This time `kept` was blocked too, because no exceptions were
  // passed.
  world.StepFor(400);
  for (const engine::CanvasGroup* group : {first, second, kept}) {
    EXPECT_TRUE(group->interactable);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  }
}

}  // namespace
}  // namespace tovak::game
