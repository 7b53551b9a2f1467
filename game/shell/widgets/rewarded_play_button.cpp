/*
 * Offers a play fee for watching a rewarded video and goes into cooldown once the uses of the
 * player's balance band are spent. UpdateSegment picks the band and starts the usage over when the
 * stored one no longer applies; UpdateVisuals derives the fee, the button state and the timer from
 * band and usage. The usage itself is kept by the account: WriteUsage sends it as an event and
 * Usage reads it back.
 */
#include "game/shell/widgets/rewarded_play_button.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "game/account/account_view_model.h"
#include "game/account/feature_config_keys.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/date_utils.h"
#include "game/foundation/text/string_utils.h"
#include "game/services/remoteconfig/remote_config_manager.h"

namespace tovak::game {
namespace {

constexpr const char* kGemSprite = "<sprite name=\"gem\">";

// The index of the band for `balance`: the highest MinBalance not above it, the first listed among equals;
// -1 when none is.
int32_t BandIndex(const std::vector<RewardedPlayBalanceSegment>& segments, int64_t balance) {
  // Sorts indices instead of the bands, because the index in the configured order is what the
  // usage stores. For minimums 0, 1000 and 500 and a balance of 700 the order is 1, 2, 0 and the
  // result is 2.
  std::vector<int32_t> order(segments.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return segments[static_cast<size_t>(a)].MinBalance > segments[static_cast<size_t>(b)].MinBalance;
  });
  for (int32_t index : order)
    if (segments[static_cast<size_t>(index)].MinBalance <= balance) return index;
  return -1;
}

}  // namespace

RewardedPlayUsage RewardedPlayButton::Usage() const {
  AccountViewModel* account = Account();
  return account ? account->RewardedPlayUsage() : RewardedPlayUsage();
}

const RewardedPlayBalanceSegment* RewardedPlayButton::LatestSegment() const {
  if (latest_segment_index_ < 0 || static_cast<size_t>(latest_segment_index_) >= model_.Segments.size()) return nullptr;
  return &model_.Segments[static_cast<size_t>(latest_segment_index_)];
}

bool RewardedPlayButton::IsAvailable() const {
  // NOTE: without an account no usage can be kept, and a used-up look would reset itself without end.
  const RewardedPlayBalanceSegment* segment = LatestSegment();
  return segment && segment->UsageCount() > 0 && Account();
}

void RewardedPlayButton::Awake() {
  TovakBehaviour::Awake();
  model_ = RemoteConfigManager::GetConfig<RewardedPlayModel>(std::string(FeatureConfigKeys::RewardedPlay), RewardedPlayModel());
  // Has to exist before the calls below, since UpdateVisuals may start it.
  cooldown_timer_ = std::make_unique<Timer>(0, 0, [this](Timer& timer) { OnTimeElapsed(timer); },
                                            [this](Timer&) { OnTimeOver(); });
  UpdateSegment(false);
  UpdateVisuals();
}

void RewardedPlayButton::OnEnable() {
  if (rewardedVideoComp)
    enabled_subscriptions_.Add(rewardedVideoComp->VideoCompleted.Subscribe(
        [this](const RewardedVideoShowCompleteArgs& args) { OnVideoCompleted(args); }));
  enabled_subscriptions_.Add(Subscribe<InventoryUpdateEvent>(&RewardedPlayButton::OnInventoryUpdate));
  // Restarts a cooldown that OnDisable stopped. The time left is worked out from the stored
  // timestamp, so time spent disabled counts.
  if (!IsCoolingDown()) UpdateVisuals();
}

void RewardedPlayButton::OnDisable() {
  enabled_subscriptions_.Clear();
  if (IsCoolingDown()) cooldown_timer_->Stop();
}

// The timer's callbacks capture this, so it must not outlive the button.
void RewardedPlayButton::OnDestroy() { cooldown_timer_.reset(); }

void RewardedPlayButton::UpdateSegment(bool resetUsage) {
  // The band is frozen during a cooldown, so a changed balance cannot cut the wait short by
  // bringing fresh uses.
  if (IsCoolingDown()) return;
  AccountViewModel* account = Account();
  const int32_t previousIndex = latest_segment_index_;
  latest_segment_index_ = BandIndex(model_.Segments, account ? account->SoftCurrencyBalance() : 0);
  const RewardedPlayBalanceSegment* segment = LatestSegment();
  if (!segment) {
    if (previousIndex != latest_segment_index_) UpdateVisuals();
    return;
  }
  const RewardedPlayUsage usage = Usage();
  // NOTE: a fee list shortened by remote configuration under the same band can leave more uses stored
  // than the band has fees; such a usage starts over, as a new band would.
  const bool usageFits = usage.RemainingUsageCount <= segment->UsageCount();
  if (latest_segment_index_ == usage.LatestSegmentIndex && !resetUsage && usageFits) {
    // The stored usage still applies; a look left by no band (or another) follows it.
    if (previousIndex != latest_segment_index_) UpdateVisuals();
    return;
  }
  // Reached for a new band, a forced reset or a stored count too large for the band.
  ResetUsage();
}

void RewardedPlayButton::ResetUsage() {
  const RewardedPlayBalanceSegment* segment = LatestSegment();
  if (!segment || !IsAvailable()) return;
  WriteUsage(RewardedPlayUsage(latest_segment_index_, segment->UsageCount(), 0));
  UpdateVisuals();
}

void RewardedPlayButton::WriteUsage(const RewardedPlayUsage& usage) {
  // Callers go on to read the usage back through the account, so they need this request applied by
  // the time Raise returns.
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::RewardedPlayRemainingUsage), nlohmann::json(ToJsonValue(usage))));
}

void RewardedPlayButton::UpdateVisuals() {
  if (!IsAvailable()) {
    latest_fee_ = 0;
    buttonStates.DeactivateAllStates();
    if (feeText) feeText->text.clear();
    return;
  }
  const RewardedPlayBalanceSegment& segment = *LatestSegment();
  const RewardedPlayUsage usage = Usage();
  const int32_t remaining = usage.RemainingUsageCount;
  // A spent usage counts as a full one, so the cooldown shows the first fee of the next round.
  // IsAvailable has ensured at least one use, which keeps the clamp's bounds in order.
  const int32_t count = std::clamp(remaining >= 1 ? remaining : segment.UsageCount(), 1, segment.UsageCount());
  // Fees are taken in listed order as uses run down: with three uses, 3 remaining gives index 0
  // and 2 remaining gives index 1.
  latest_fee_ = segment.EntranceFees[static_cast<size_t>(segment.UsageCount() - count)];
  buttonStates.SetState(remaining < 1 ? States::Cooldown : States::Ready);
  if (feeText) feeText->text = std::string(kGemSprite) + " " + std::to_string(latest_fee_);
  if (remaining >= 1) return;
  // With an interval of 60000 ms and a last use 20000 ms ago, 40000 ms are left.
  const int64_t left = segment.IntervalMs + usage.LastUsageTimestamp - DateUtils::CurrentUTCTimeToMillisecond();
  if (left < 1) {
    // The wait ended while no timer was running. OnTimeOver refills the usage and comes back here
    // with uses remaining, which ends the recursion.
    OnTimeOver();
    return;
  }
  if (!IsCoolingDown()) cooldown_timer_->Start(static_cast<double>(left));
}

void RewardedPlayButton::OnTimeElapsed(Timer& timer) {
  if (cooldownText) cooldownText->text = timer.ToStringHHDDMM();
}

void RewardedPlayButton::OnTimeOver() {
  // Must come first, as UpdateSegment does nothing during a cooldown.
  if (IsCoolingDown()) cooldown_timer_->Stop();
  // A spent usage still matches its band, so the reset has to be forced.
  UpdateSegment(Usage().RemainingUsageCount <= 0);
}

void RewardedPlayButton::OnVideoCompleted(const RewardedVideoShowCompleteArgs& args) {
  if (!rewardedVideoComp || args.Place() != rewardedVideoComp->PlaceName()) return;
  const RewardedPlayBalanceSegment* segment = LatestSegment();
  if (!IsAvailable()) return;
  // Raised before the usage is written, because the update that follows moves latest_fee_ on to
  // the next use's fee.
  Raise(RewardedPlayEarnedEvent(latest_fee_));
  const int32_t remaining = std::clamp(Usage().RemainingUsageCount - 1, 0, segment->UsageCount());
  WriteUsage(RewardedPlayUsage(latest_segment_index_, remaining, DateUtils::CurrentUTCTimeToMillisecond()));
  UpdateSegment(false);
  UpdateVisuals();
}

void RewardedPlayButton::OnInventoryUpdate(const InventoryUpdateEvent& e) {
  // Passing false keeps the stored uses while the band stays the same, so a gem change alone does
  // not refill them.
  if (e.ContainsProduct(ProductType::Gem)) UpdateSegment(false);
}

}  // namespace tovak::game
