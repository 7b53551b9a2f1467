/*
 * Takes one prize draw from cool-down to payout. Once the wheel is laid out, it either shows a
 * stored prize again or lets CheckCooldown set the spin button and start the countdown. A spin
 * stores the drawn slice first; SpinComplete then sets claim_pending_, which the plain claim and
 * the rewarded-video claim both test before they meet in ClaimReward. That method pays, writes the
 * next run time, drops the stored prize and puts the wheel back to its start state.
 */
#include "game/meta/wheels/fortune_wheel.h"

#include <string>
#include <utility>

#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/events.h"
#include "game/foundation/text/checked_math.h"
#include "game/foundation/text/date_utils.h"
#include "game/foundation/text/format.h"
#include "game/foundation/text/localization_utils.h"
#include "game/foundation/text/string_utils.h"
#include "game/services/ads/ad_median.h"
#include "game/services/ads/ad_types.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/shell/config/game_configs.h"

namespace tovak::game {
namespace {

constexpr double kHourMs = 3'600'000;

std::string GemText(int64_t amount) { return std::string(LocalizationUtils::Gem) + StringUtils::ToDotNumber(amount); }

}  // namespace

std::shared_ptr<const WheelModel> FortuneWheel::Model() const {
  const GameConfigs* configs = Configs();
  return configs ? configs->FortuneWheel() : nullptr;
}

void FortuneWheel::Awake() {
  BaseWheel::Awake();
  // The first callback writes the countdown text. The second reads the account again instead of
  // taking the cool-down as over, so any time still left starts a new countdown.
  countdown_timer_ = std::make_unique<Timer>(0, 0, [this](Timer& timer) { OnCountdownElapsed(timer); },
                                             [this](Timer&) { CheckCooldown(); });
  spin_complete_subscription_ = SpinComplete.Subscribe([this](WheelType) { claim_pending_ = Response().has_value(); });
}

void FortuneWheel::OnEnable() {
  // Cleared ahead of the base call, so that a stored prize shown again as a result of that call
  // keeps its pending mark.
  claim_pending_ = false;
  BaseWheel::OnEnable();
  video_subscription_ = AdMedian::Instance().OnRewardedVideoShowCompleteEvent.Subscribe(
      [this](AdMedian* sender, const RewardedVideoShowCompleteArgs& args) { OnRewardedVideoShowComplete(sender, args); });
}

void FortuneWheel::OnDisable() {
  BaseWheel::OnDisable();
  video_subscription_.Reset();
  if (countdown_timer_ && countdown_timer_->IsRunning()) countdown_timer_->Stop();
}

engine::Task<void> FortuneWheel::GenerateSpinMachine(engine::CancellationToken token) {
  auto layout = BaseWheel::GenerateSpinMachine(token);
  co_await layout;
  // A stored prize comes first: its cool-down starts only with the claim, so CheckCooldown would
  // find no time left and offer a second draw.
  if (ShowStoredReward()) co_return;
  CheckCooldown();
}

bool FortuneWheel::ShowStoredReward() {
  const AccountViewModel* account = Account();
  const std::optional<FortuneWheelPendingReward> stored = account ? account->PendingFortuneWheelReward() : std::nullopt;
  if (!stored) return false;
  FortuneWheelItemModel won = stored->Slice;
  won.Index = stored->Index;
  ShowClaimTexts(won);
  ShowDrawn(won);  // its SpinComplete marks the claim pending
  return true;
}

void FortuneWheel::CheckCooldown() {
  // NOTE: a claim may hide this page (the menu moves on to the special wheel) before it gets here; a
  // hidden wheel neither counts down nor offers its spin, and checks again when shown.
  if (!isActiveAndEnabled()) return;
  const AccountViewModel* account = Account();
  const int64_t remaining = account ? account->FortuneWheelRemainingTimeMs() : 0;
  if (remaining <= 0) {
    UpdateSpinButton(SpinButtonState::Spin);
    return;
  }
  UpdateSpinButton(SpinButtonState::WaitTime);
  if (countdown_timer_->IsRunning()) countdown_timer_->Stop();
  countdown_timer_->Start(static_cast<double>(remaining));
}

void FortuneWheel::OnCountdownElapsed(Timer& timer) {
  if (!countdownText) return;
  // Exactly one hour still takes the long form: 3'600'000 ms reads 01:00:00, 3'599'000 ms reads
  // 59:59.
  countdownText->text = timer.CurrentTime() >= kHourMs ? timer.ToStringHHDDMM() : timer.ToStringDDMM();
}

void FortuneWheel::OnSpinStarted() {
  BaseWheel::OnSpinStarted();
  const std::optional<FortuneWheelItemModel>& won = Response();
  if (!won) return;
  // NOTE: saved before the turn shows anything, so closing the wheel or ending the app cannot draw again.
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::FortuneWheelPendingReward),
                                     nlohmann::json(FortuneWheelPendingReward{*won, won->Index})));
  // Follows the raise so that the save already holds the prize.
  if (AccountViewModel* account = Account()) account->SaveData(true);
  ShowClaimTexts(*won);
}

// For a slice of 500 with multiplier 3 the texts carry 500, X3 and 1.500.
void FortuneWheel::ShowClaimTexts(const FortuneWheelItemModel& won) {
  if (claimButtonText) claimButtonText->text = GemText(won.Reward.Value());
  if (moreRewardText) moreRewardText->text = Format("X{0}", {won.RewardedVideoMultiplier});
  if (rewardedClaimButtonText) rewardedClaimButtonText->text = GemText(won.RewardedVideoReward().Value());
}

void FortuneWheel::OnClaimClicked() {
  const std::optional<FortuneWheelItemModel>& won = Response();
  if (!claim_pending_ || !won) return;
  const ProductItem reward = won->Reward;  // a copy: the claim runs hooks that may start a new layout
  ClaimReward(reward, false);
}

void FortuneWheel::OnRewardedVideoShowComplete(AdMedian*, const RewardedVideoShowCompleteArgs& args) {
  // The event is shared with other ad places, so a video of another place, or one that was
  // skipped, pays nothing.
  if (args.Place() != AdPlaceName(AdPlaces::fortune_wheel_rewarded) || !args.IsSuccess()) return;
  const std::optional<FortuneWheelItemModel>& won = Response();
  if (!claim_pending_ || !won) return;
  ClaimReward(won->RewardedVideoReward(), true);
}

void FortuneWheel::ClaimReward(const ProductItem& reward, bool isRewarded) {
  // Cleared before anything is raised, so a second claim arriving from a handler below finds
  // nothing pending.
  claim_pending_ = false;
  std::shared_ptr<const WheelModel> model = Model();
  const int64_t interval = model ? model->IntervalMs : 0;
  Raise(GemPurchasedEvent({reward}, EconomyPlace::FortuneWheel));
  // Counted from the claim, not the spin: with an interval of 60'000 the next spin opens 60 s
  // after it, and without a model at once. FortuneWheelMenu answers this key by changing the page
  // or closing.
  Raise(PlayerDataUpdateRequestEvent(
      std::string(PlayerDataKeys::NextFortuneWheelRunTime),
      static_cast<double>(SaturatingAdd(interval, DateUtils::CurrentUTCTimeToMillisecond()))));
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::FortuneWheelPendingReward), nullptr));
  if (AccountViewModel* account = Account()) account->SaveData(true);
  Raise(FortuneWheelEvent(isRewarded, reward));
  AnalyticFactory::Instance().Report(analytics::FortuneWheelRewardClaimed{kWheelType, isRewarded});
  uiStates.SetState(SpinState::Start);
  CheckCooldown();
}

}  // namespace tovak::game
