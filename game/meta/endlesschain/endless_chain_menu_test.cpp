/*
 * Runs the endless chain's menu in a started app and checks what the player sees against what is
 * stored. A test configures a chain, opens the menu, presses a step's button or settles its
 * payment or video, and then compares the shown steps, the claimable flags, the stored usage and
 * often the balance. Time is moved on by hand: after a claim, the reward is collected and time
 * passed so that the slide has ended before the path is compared. Each test starts an app of its
 * own, so no progress carries over between them.
 */
#include "game/meta/endlesschain/endless_chain_menu.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/testing/log_capture.h"
#include "game/meta/endlesschain/endless_chain_button.h"
#include "game/meta/endlesschain/endless_chain_test_util.h"
#include "game/services/ads/ad_events.h"

namespace tovak::game {
namespace {

using namespace endless_chain_test;  // NOLINT: the chain's test vocabulary
using sdk::purchasing::PurchaseOutcome;
using testing::Recorded;
using testing::StartedApp;

void ExpectNear(engine::Vector2 actual, engine::Vector2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 0.01) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.01) << what;
}

// Item i rests on slot (slots - 1 - i) and arrow j, at full size and turned along the path, on arrow
// position (positions - 1 - j).
void ExpectOnTheirPlaces(const EndlessChainMenu& menu) {
  const auto& slots = menu.ItemPositions();
  const auto& items = menu.ActiveItems();
  // Stops here when there are more items than slots, as the unsigned slot index below would wrap
  // around.
  ASSERT_LE(items.size(), slots.size());
  for (size_t i = 0; i < items.size(); ++i)
    ExpectNear(dynamic_cast<engine::RectTransform*>(items[i]->transform())->anchoredPosition(), slots[slots.size() - 1 - i], "item " + std::to_string(i));
  const auto& places = menu.ArrowPositions();
  const auto& arrows = menu.ActiveArrows();
  // An arrow joins two neighbouring items, so there is one fewer than items. The empty path is
  // handled apart because 0 - 1 would wrap.
  ASSERT_EQ(arrows.size(), items.empty() ? 0 : items.size() - 1);
  for (size_t j = 0; j < arrows.size(); ++j) {
    const engine::Vector3 place = places[places.size() - 1 - j];
    ExpectNear(arrows[j]->anchoredPosition(), {place.x, place.y}, "arrow " + std::to_string(j));
    EXPECT_NEAR(arrows[j]->localScale().x, 1, 1e-3);
    // Angles count as equal when they differ by whole turns. Adding 720 keeps the remainder
    // positive for differences above -720, and a tiny negative one such as -0.05 comes out as
    // 359.95, hence the two accepted ends.
    const float turn = std::fmod(arrows[j]->localEulerAngles().z - place.z + 720.0f, 360.0f);
    EXPECT_TRUE(turn < 0.1f || turn > 359.9f) << "arrow " << j << " turned " << turn;
  }
}

// Four steps on a path of three places, so the path has to wrap around to the first step within
// two claims.
TEST(EndlessChainMenuTest, AFullCycleClaimsInTurnThenLocksWithTheCountdownAndStartsAgainAfterTheCoolDown) {
  ChainApp chain(Chain(3, kDurationMs, {Segment(0, FreeSteps({100, 200, 300, 400}))}));
  ASSERT_TRUE(chain.app.started);
  // The message points at the item, which the chain sets up anew later: its step is read on delivery.
  std::vector<std::pair<int32_t, int32_t>> claimed;
  const engine::Subscription claims = EventBus::Instance().Get<EndlessChainItemClaimEvent>().Subscribe(
      EventHandler<EndlessChainItemClaimEvent>([&](const EndlessChainItemClaimEvent& e) {
        claimed.emplace_back(e.Item->Index, e.Item->TotalCount);
      }));
  chain.Open();
  EndlessChainMenu* menu = chain.Menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->states.State(), UIStates::Ready);
  EXPECT_EQ(menu->ItemPositions().size(), 3u);
  EXPECT_EQ(chain.Shown(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(chain.Claimable(), (std::vector<bool>{true, false, false})) << "a fresh chain offers its first step";
  EXPECT_EQ(chain.First()->valueText->text, "100");
  EXPECT_FALSE(menu->countdownContainer->activeSelf());
  ExpectOnTheirPlaces(*menu);

  menu->ActiveItems()[1]->OnClaimButtonClick();
  EXPECT_EQ(chain.Usage(), EndlessChainUsage()) << "a locked step claims nothing";

  // The first claim activates the chain and starts its countdown; a second press claims nothing more.
  const int64_t balance = chain.Balance();
  // Taken right before the press, with no time passed in between, so the stored times can be
  // compared exactly.
  const int64_t activatedAt = chain.Now();
  chain.First()->OnClaimButtonClick();
  chain.First()->OnClaimButtonClick();
  // The last claimed index is 0 after both presses; had the second one counted, it would be 1.
  EXPECT_EQ(chain.Usage(), EndlessChainUsage(0, activatedAt, activatedAt));
  EXPECT_TRUE(menu->countdownContainer->activeSelf());
  EXPECT_TRUE(menu->IsCountdownRunning());
  EXPECT_EQ(menu->countdownText->text, "00:01:00");
  chain.Collect(100);
  EXPECT_EQ(chain.Balance(), balance + 100);
  // Long enough for the slide to end and the next step to come in; the places are compared only at
  // rest.
  chain.Pass(3000);
  EXPECT_EQ(chain.Shown(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(chain.Claimable(), (std::vector<bool>{true, false, false})) << "unlocked while the countdown runs";
  ExpectOnTheirPlaces(*menu);

  chain.First()->OnClaimButtonClick();
  EXPECT_EQ(chain.Usage(), EndlessChainUsage(1, activatedAt, activatedAt));
  chain.Collect(200);
  chain.Pass(3000);
  // The last claimed index is 1, so the path starts at step 2 and goes on with 3 and (3 + 1) mod 4
  // = 0.
  EXPECT_EQ(chain.Shown(), (std::vector<int32_t>{2, 3, 0})) << "the last step is followed by the first";
  ExpectOnTheirPlaces(*menu);
  EXPECT_EQ(claimed, (std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {1, 4}}));

  // The countdown's end locks the claimable step.
  ASSERT_TRUE(chain.PassUntil([&] { return !menu->IsCountdownRunning(); }, 700));
  // At least, not exactly: the countdown's end is noticed by checking while time moves on, which
  // can be a little late.
  EXPECT_GE(chain.Now(), activatedAt + kDurationMs);
  EXPECT_EQ(chain.Claimable(), (std::vector<bool>{false, false, false}));

  // Shown during the cool-down: everything locked, the countdown shown but not running.
  chain.Close();
  chain.Open();
  EXPECT_EQ(chain.Shown(), (std::vector<int32_t>{2, 3, 0}));
  EXPECT_EQ(chain.Claimable(), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(menu->countdownContainer->activeSelf());
  EXPECT_FALSE(menu->IsCountdownRunning());

  // Shown after the cool-down: the progress is reset before anything is shown.
  chain.Close();
  // Passes just what is left until activation + duration + interval, the moment from which showing
  // the menu resets the progress.
  chain.Pass(static_cast<double>(activatedAt + kDurationMs + kIntervalMs - chain.Now()));
  chain.Open();
  EXPECT_EQ(chain.Usage(), EndlessChainUsage());
  EXPECT_EQ(chain.Shown(), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(chain.Claimable(), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(menu->countdownContainer->activeSelf());
}

TEST(EndlessChainMenuTest, TheShownStepsFollowTheStoredProgressInTheBalancesSegment) {
  // The segments have three and two steps and start at balances of 0 and 5000, so one stored index
  // leads to different steps in each.
  ChainApp chain(Chain(4, kDurationMs, {Segment(0, FreeSteps({1, 2, 3})), Segment(5000, FreeSteps({10, 20}))}));
  ASSERT_TRUE(chain.app.started);
  // An index beyond the segment's length is valid progress, as the claims are counted on across
  // rounds. Activation at the present time keeps the countdown running, so the first step is
  // claimable.
  chain.StoreUsage(EndlessChainUsage(7, chain.Now(), chain.Now()));
  chain.Open();
  EXPECT_EQ(chain.Shown(), (std::vector<int32_t>{2, 0, 1, 2})) << "from (7 + 1) mod 3 on";
  EXPECT_EQ(chain.First()->valueText->text, "3");
  EXPECT_EQ(chain.Claimable(), (std::vector<bool>{true, false, false, false}));

  chain.Close();
  chain.app.SetBalance(6000);
  chain.Open();
  ASSERT_NE(chain.Menu()->CurrentSegment(), nullptr);
  EXPECT_EQ(chain.Menu()->CurrentSegment()->MinBalance, 5000);
  // (7 + 1) mod 2 = 0, so the path starts at step 0. Four places for two steps show each step
  // twice.
  EXPECT_EQ(chain.Shown(), (std::vector<int32_t>{0, 1, 0, 1})) << "the same progress in the richer segment";
  EXPECT_EQ(chain.First()->valueText->text, "10");
  ExpectOnTheirPlaces(*chain.Menu());
}

TEST(EndlessChainMenuTest, AChainOfOneShownStepHasNoArrowsAndStillMovesOnAfterEachClaim) {
  ChainApp chain(Chain(1, kDurationMs, {Segment(0, FreeSteps({100, 200, 300}))}));
  ASSERT_TRUE(chain.app.started);
  engine::testing::LogCapture logs;
  chain.Open();
  EndlessChainMenu* menu = chain.Menu();
  EXPECT_EQ(chain.Shown(), std::vector<int32_t>{0});
  EXPECT_TRUE(menu->ArrowPositions().empty());
  // A single place leaves nothing to connect. That is logged as a warning, while the end of the
  // test rules out errors and exceptions.
  EXPECT_TRUE(logs.Contains(engine::LogLevel::Warning, "Not enough items to calculate arrow positions."));

  // Each claim empties the path, so the next step can't be derived from an item still on it and
  // must follow the claimed one. The first round collects 100 and shows step 1, the second
  // collects 200 and shows step 2.
  for (int32_t claim = 0; claim < 2; ++claim) {
    chain.First()->OnClaimButtonClick();
    chain.Collect(100 * (claim + 1));
    chain.Pass(3000);
    EXPECT_EQ(chain.Usage().LastClaimedStepIndex, claim);
    EXPECT_EQ(chain.Shown(), std::vector<int32_t>{claim + 1});
    EXPECT_EQ(chain.Claimable(), std::vector<bool>{true});
    ExpectOnTheirPlaces(*menu);
  }
  EXPECT_EQ(logs.Count(engine::LogLevel::Exception), 0u);
  EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0u);
}

TEST(EndlessChainMenuTest, APurchaseThatSucceedsAfterTheCountdownLockedItsStepStillClaimsIt) {
  ChainApp chain(Chain(3, kDurationMs, {Segment(0, {Step(ClaimType::Free, 100), Step(ClaimType::Purchase, 300, "chain_pack"),
                                                    Step(ClaimType::Free, 500)})}));
  ASSERT_TRUE(chain.app.started);
  chain.Open();
  // The free step is claimed first to start the countdown and bring the purchase step to the
  // front.
  chain.First()->OnClaimButtonClick();
  chain.Collect(100);
  chain.Pass(3000);
  EndlessChainItemView* purchase = chain.First();
  ASSERT_EQ(purchase->Index, 1);
  EXPECT_TRUE(purchase->priceText->gameObject()->activeInHierarchy());
  EXPECT_NE(purchase->priceText->text, EndlessChainItemView::kUnknownPrice) << "the store knows the product";

  // A pending outcome leaves the payment open, so the countdown can run out between the press and
  // the settlement.
  chain.Purchasing().QueuePurchaseOutcome(PurchaseOutcome::Pending);
  purchase->OnPurchaseButtonClick();
  ASSERT_TRUE(chain.PassUntil([&] { return !chain.Menu()->IsCountdownRunning(); }, 700));
  EXPECT_FALSE(purchase->CanBeClaimed()) << "locked while the payment was pending";

  const int64_t balance = chain.Balance();
  EXPECT_EQ(chain.Purchasing().SettlePendingPayments(PurchaseOutcome::Success), 1);
  chain.Collect(300);
  // The claim counts although the step was locked by then: it belongs to the purchase, not to the
  // state of the button.
  EXPECT_EQ(chain.Usage().LastClaimedStepIndex, 1);
  EXPECT_EQ(chain.Balance(), balance + 300 + 50) << "the step's rewards beside the product's own";
  chain.Pass(3000);
  // Step 1 was claimed, so the path goes on with 2 and wraps to 0 and 1.
  EXPECT_EQ(chain.Shown(), (std::vector<int32_t>{2, 0, 1}));
}

TEST(EndlessChainMenuTest, APurchaseThatSucceedsWithTheMenuClosedIsClaimedForItsStep) {
  ChainApp chain(Chain(3, kDurationMs, {Segment(0, {Step(ClaimType::Purchase, 300, "chain_pack"), Step(ClaimType::Free, 100),
                                                    Step(ClaimType::Free, 200)})}));
  ASSERT_TRUE(chain.app.started);
  Recorded<EndlessChainItemClaimEvent> claims;
  chain.Open();
  // The cancelled attempt comes first, so the later purchase also shows that the same step can be
  // bought after a cancellation.
  chain.Purchasing().QueuePurchaseOutcome(PurchaseOutcome::UserCancelled);
  chain.First()->OnPurchaseButtonClick();
  chain.Pass(1000);
  EXPECT_EQ(chain.Usage(), EndlessChainUsage()) << "a cancelled purchase claims nothing";
  EXPECT_EQ(chain.app.CurrentMenu(), MenuType::InfoBox) << "the player is told the purchase was cancelled";
  // Closes the message so that the chain's menu is the current one again before the second
  // attempt.
  MenuManager::ReturnPreviousMenu();
  chain.Pass(1000);
  EXPECT_EQ(chain.app.CurrentMenu(), MenuType::EndlessChain);

  chain.Purchasing().QueuePurchaseOutcome(PurchaseOutcome::Pending);
  chain.First()->OnPurchaseButtonClick();
  // Closed before the payment is settled, so the claim can't rely on the menu being shown.
  chain.Close();
  const int64_t balance = chain.Balance();
  // Taken after the press and before the settlement: the cycle has to start with the grant, not
  // with the press on the button.
  const int64_t paidAt = chain.Now();
  EXPECT_EQ(chain.Purchasing().SettlePendingPayments(PurchaseOutcome::Success), 1);
  chain.Collect(300);
  EXPECT_EQ(chain.Usage().LastClaimedStepIndex, 0);
  EXPECT_GE(chain.Usage().ActivatedAt, paidAt) << "the purchase was the cycle's first claim";
  EXPECT_EQ(chain.Balance(), balance + 300 + 50);
  // The claim message is sent once even with the menu closed, and it carries the purchased step's
  // index and reward.
  ASSERT_EQ(claims.messages.size(), 1u);
  EXPECT_EQ(claims.messages[0].Item->Index, 0);
  EXPECT_EQ(claims.messages[0].Item->Step.Rewards.at(0).Value(), 300);

  chain.Open();
  EXPECT_EQ(chain.Shown(), (std::vector<int32_t>{1, 2, 0}));
  // The purchase started the countdown, so the next step is unlocked when the menu opens.
  EXPECT_EQ(chain.Claimable(), (std::vector<bool>{true, false, false}));
}

TEST(EndlessChainMenuTest, WithoutADurationOnlyOneVideoStepIsClaimedAndOnlyItsOwnButtonsVideoCounts) {
  // A duration of 0 gives a countdown that never runs, so no step after the first gets unlocked.
  ChainApp chain(Chain(3, 0, {Segment(0, {Step(ClaimType::RewardedVideo, 100), Step(ClaimType::RewardedVideo, 200),
                                         Step(ClaimType::Free, 300)})}));
  ASSERT_TRUE(chain.app.started);
  chain.Open();
  // The first step's video button asks for a video, which ends as `status` says.
  auto video = [&](StatusCode status, const char* place) {
    chain.Menu()->ActiveItems().front()->rewardedButton->OnWatchRewardClicked();
    Raise(RewardedVideoCompleteEvent(RewardedVideoShowCompleteArgs(status, place)));
  };
  // Raised without a press on the button, so nobody on this screen is waiting for the video.
  Raise(RewardedVideoCompleteEvent(RewardedVideoShowCompleteArgs(StatusCode::Success, "endless_chain_rewarded")));
  // Here the button is pressed, but the finished video belongs to another place.
  video(StatusCode::Success, "fortune_wheel_rewarded");
  video(StatusCode::UserSkipped, "endless_chain_rewarded");
  EXPECT_EQ(chain.Usage(), EndlessChainUsage())
      << "a video of the chain's place nobody here asked for, another place's video, or a skipped one, claims nothing";

  video(StatusCode::Success, "endless_chain_rewarded");
  EXPECT_EQ(chain.Usage().LastClaimedStepIndex, 0);
  // The container shows that the chain is activated, not that time is running, so it is visible
  // even without a countdown.
  EXPECT_TRUE(chain.Menu()->countdownContainer->activeSelf());
  EXPECT_FALSE(chain.Menu()->IsCountdownRunning());
  chain.Collect(100);
  chain.Pass(3000);
  EXPECT_EQ(chain.Shown(), (std::vector<int32_t>{1, 2, 0}));
  EXPECT_EQ(chain.Claimable(), (std::vector<bool>{false, false, false})) << "no countdown, no second claim";

  // The front item is now step 1, which is locked. Its finished video must neither move the stored
  // index from 0 nor open another menu over the chain.
  video(StatusCode::Success, "endless_chain_rewarded");
  chain.Pass(3000);
  EXPECT_EQ(chain.Usage().LastClaimedStepIndex, 0);
  EXPECT_EQ(chain.app.CurrentMenu(), MenuType::EndlessChain);
}

// Remote durations at the 64-bit limit neither wrap the chain into a reset (its first step claimable
// again) nor fail the countdown: the menu and the chain's button count down from the longest shown time.
TEST(EndlessChainMenuTest, ADurationAtTheLimitKeepsTheStoredProgressAndShowsTheStepsAndCountdown) {
  // With the largest 64-bit duration, adding the activation time or the interval to it would
  // overflow. A sum wrapped to a negative value would look like a cool-down long over.
  ChainApp chain(Chain(3, std::numeric_limits<int64_t>::max(), {Segment(0, FreeSteps({100, 200, 300}))}));
  ASSERT_TRUE(chain.app.started);
  // Step 0 was claimed a second ago, so a wrongful reset would show up as a changed index and a
  // path starting at step 0.
  chain.StoreUsage(EndlessChainUsage(0, chain.Now() - 1000, chain.Now() - 1000));
  chain.Open();
  EXPECT_EQ(chain.Usage().LastClaimedStepIndex, 0) << "no reset";
  EXPECT_EQ(chain.Shown(), (std::vector<int32_t>{1, 2, 0}));
  EXPECT_TRUE(chain.Menu()->IsCountdownRunning());
  // Searching from position 0 only makes this a test of the prefix. The last digit of the seconds
  // is left open because the countdown moves on while the menu opens.
  EXPECT_EQ(chain.Menu()->countdownText->text.rfind("256204778:48:0", 0), 0u) << chain.Menu()->countdownText->text;
  chain.Close();
  EndlessChainButton* button = AddEndlessChainButton(engine::GameObject::Create("Bar"), {160, 160}, {});
  // The button is given one frame to fill in its text before it is read.
  chain.Frame();
  EXPECT_TRUE(button->container->activeSelf());
  EXPECT_EQ(button->timerText->text.rfind("256204778:48:0", 0), 0u) << button->timerText->text;
}

TEST(EndlessChainMenuTest, WithoutAChainConfiguredTheMenuShowsItsRetryState) {
  // The packaged configuration has a chain: the remote one takes its steps away.
  StartedApp app(RegisterLayouts, {{"endless_chain_model", R"({"segments": []})"}});
  ASSERT_TRUE(app.started);
  MenuManager::Navigate(MenuType::EndlessChain);
  ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::EndlessChain; }, 100));
  // Leaves time for the menu's setup to finish after navigation, so the state read below is the
  // settled one.
  app.run.StepFor(1000);
  auto* menu = dynamic_cast<EndlessChainMenu*>(MenuManager::Service()->GetMenu(MenuType::EndlessChain));
  EXPECT_EQ(menu->states.State(), UIStates::Retry);
  // Without steps the path stays empty; the retry state stands in for it.
  EXPECT_TRUE(menu->ActiveItems().empty());
}

}  // namespace
}  // namespace tovak::game
