#include "game/meta/wheels/fortune_wheel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/meta/wheels/fortune_wheel_test_util.h"
#include "game/services/ads/ad_median.h"
#include "sdk/analytics/analytics_test_util.h"

namespace tovak::game {
namespace {

using testing::kFreeIntervalMs;
using testing::Recorded;
using testing::WheelMenuApp;
using SpinButtonState = BaseWheel::SpinButtonState;

int CountLines(const WheelMenuApp& w, const std::string& a, const std::string& b) {
  int count = 0;
  for (const std::string& line : sdk::analytics::testing::RecordLines(*w.app.run.sink))
    if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) ++count;
  return count;
}

// Three spins of the free wheel, one per cool-down, claimed with and without the video: each pays, tells
// the bus, reports the claim and starts the next cool-down from the moment of the claim.
TEST(FortuneWheelTest, EachFreeClaimPaysItsRewardAndStartsTheCoolDownFromTheClaim) {
  WheelMenuApp w(/*withSpecialProduct=*/false);
  ASSERT_TRUE(w.app.started);
  Recorded<FortuneWheelEvent> claims;
  struct Claim {
    bool rewarded;
    int64_t paid;
  };
  const std::vector<Claim> table = {{true, 1500}, {false, 500}, {true, 1500}};
  for (size_t round = 0; round < table.size(); ++round) {
    SCOPED_TRACE(round);
    w.Open();
    auto* wheel = w.Wheel<FortuneWheel>();
    ASSERT_EQ(wheel->ButtonState(), SpinButtonState::Spin);
    ASSERT_TRUE(w.SpinToComplete(wheel));
    EXPECT_EQ(wheel->claimButtonText->text, "<sprite name=\"gem\">500");
    EXPECT_EQ(wheel->moreRewardText->text, "X3");
    EXPECT_EQ(wheel->rewardedClaimButtonText->text, "<sprite name=\"gem\">1.500");
    w.PassTime(3000);
    EXPECT_TRUE(wheel->IsClaimPending()) << "nothing is paid before the claim";
    EXPECT_EQ(w.app.Account().FortuneWheelRemainingTimeMs(), 0);

    const int64_t before = w.Gems();
    w.ButtonNamed(table[round].rewarded ? "RewardedClaimButton" : "ClaimButton")->Click();
    ASSERT_TRUE(w.StepUntil([&] { return w.Gems() != before; }));
    const int64_t claimedAt = w.Now();
    EXPECT_EQ(w.Gems() - before, table[round].paid);
    ASSERT_EQ(claims.messages.size(), round + 1);
    EXPECT_EQ(claims.messages.back().IsRewarded, table[round].rewarded);
    EXPECT_EQ(claims.messages.back().Reward.Value(), table[round].paid);
    EXPECT_NEAR(static_cast<double>(w.app.Account().NextFortuneWheelRunTime()), static_cast<double>(claimedAt + kFreeIntervalMs),
                200);
    EXPECT_EQ(CountLines(w, "fortune_wheel_reward_claimed", "free"), static_cast<int>(round + 1));

    w.Settle();
    EXPECT_EQ(w.app.CurrentMenu(), MenuType::Main) << "no special wheel offered: the claim closes the menu";
    w.PassTime(static_cast<double>(kFreeIntervalMs));
  }
  EXPECT_EQ(CountLines(w, "fortune_wheel_reward_claimed", "True"), 2);
}

// The cool-down is shown counting down, hours only from an hour up; the spin button stays off until it
// has run out, then offers the spin.
TEST(FortuneWheelTest, TheCountdownShowsHoursFromAnHourUpAndTheSpinReturnsWhenItRunsOut) {
  WheelMenuApp w(/*withSpecialProduct=*/false);
  ASSERT_TRUE(w.app.started);
  struct Case {
    int64_t remainingMs;
    std::string shown;
  };
  for (const Case& c : {Case{3'600'000, "01:00:00"}, Case{3'599'000, "59:59"}}) {
    w.SetFreeCooldown(c.remainingMs);
    w.Open();
    auto* wheel = w.Wheel<FortuneWheel>();
    ASSERT_EQ(wheel->ButtonState(), SpinButtonState::WaitTime);
    EXPECT_EQ(wheel->countdownText->text, c.shown);
    EXPECT_FALSE(wheel->spinButton->IsInteractable());
    wheel->spinButton->Click();
    EXPECT_FALSE(wheel->IsSpinning()) << "a cooling wheel does not spin";
    MenuManager::ReturnPreviousMenu();
    w.Settle();
  }

  w.SetFreeCooldown(3000);
  w.Open();
  auto* wheel = w.Wheel<FortuneWheel>();
  EXPECT_EQ(wheel->countdownText->text, "00:03");
  w.PassTime(1500);
  EXPECT_NE(wheel->countdownText->text, "00:03") << "it counts down";
  EXPECT_EQ(wheel->ButtonState(), SpinButtonState::WaitTime);
  w.PassTime(2000);
  EXPECT_EQ(wheel->ButtonState(), SpinButtonState::Spin);
  EXPECT_TRUE(w.SpinToComplete(wheel));
}

// Only a successful video of the wheel's own place pays the multiplied reward, and only once per spin; a
// spin left unclaimed when the menu closes keeps its prize: the reopened wheel shows it again and offers no
// spin until it is collected.
TEST(FortuneWheelTest, OnlyItsOwnSuccessfulVideoPaysOnceAndAnUnclaimedSpinIsShownAgainUntilCollected) {
  WheelMenuApp w(/*withSpecialProduct=*/false);
  ASSERT_TRUE(w.app.started);
  w.Open();
  auto* wheel = w.Wheel<FortuneWheel>();
  ASSERT_TRUE(w.SpinToComplete(wheel));
  const int64_t before = w.Gems();
  AdMedian& ads = AdMedian::Instance();
  ads.OnRewardedVideoShowCompleteEvent.Invoke(&ads, RewardedVideoShowCompleteArgs(StatusCode::Success, "reward_collect_rewarded"));
  ads.OnRewardedVideoShowCompleteEvent.Invoke(&ads, RewardedVideoShowCompleteArgs(StatusCode::UserSkipped, "fortune_wheel_rewarded"));
  w.PassTime(200);
  EXPECT_EQ(w.Gems(), before);
  EXPECT_TRUE(wheel->IsClaimPending());

  ads.OnRewardedVideoShowCompleteEvent.Invoke(&ads, RewardedVideoShowCompleteArgs(StatusCode::Success, "fortune_wheel_rewarded"));
  wheel->OnClaimClicked();
  ads.OnRewardedVideoShowCompleteEvent.Invoke(&ads, RewardedVideoShowCompleteArgs(StatusCode::Success, "fortune_wheel_rewarded"));
  w.Settle();
  EXPECT_EQ(w.Gems(), before + 1500) << "one claim per spin";

  // A spin closed on its claim page keeps its prize, stored: the wheel cannot be spun again meanwhile.
  w.SetFreeCooldown(0);
  w.Open();
  ASSERT_TRUE(w.SpinToComplete(w.Wheel<FortuneWheel>()));
  MenuManager::ReturnPreviousMenu();
  w.Settle();
  ASSERT_TRUE(w.app.Account().PendingFortuneWheelReward().has_value());
  EXPECT_EQ(w.app.Account().PendingFortuneWheelReward()->Slice.Reward.Value(), 500);
  w.Open();
  wheel = w.Wheel<FortuneWheel>();
  EXPECT_NE(wheel->ButtonState(), SpinButtonState::Spin) << "no second draw";
  EXPECT_TRUE(wheel->IsClaimPending());
  EXPECT_EQ(wheel->uiStates.State(), BaseWheel::SpinState::Complete);
  EXPECT_EQ(wheel->claimButtonText->text, "<sprite name=\"gem\">500");
  const int64_t beforeClaim = w.Gems();
  w.ButtonNamed("ClaimButton")->Click();
  w.Settle();
  EXPECT_EQ(w.Gems(), beforeClaim + 500);
  EXPECT_FALSE(w.app.Account().PendingFortuneWheelReward().has_value());
  EXPECT_GT(w.app.Account().FortuneWheelRemainingTimeMs(), 0);
}

}  // namespace
}  // namespace tovak::game
