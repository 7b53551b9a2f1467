#pragma once
// RewardedPlayButton: a free round for a rewarded video. The round's bet, the entrance fee, comes from the
// remote schedule ("rewarded_play_model") by the band of the player's gem balance: a band offers its fees
// one after another, then cools down for its interval and offers them all again. A completed video raises
// RewardedPlayEarnedEvent with the fee; the progress is kept in player data ("rpru"), so it survives
// restarts. A balance covered by no band, or a band with no fees, leaves the button unavailable: every
// state group off and no fee paid.
//
// The account is read through the application root. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/text.h"
#include "game/account/feature_models.h"
#include "game/account/inventory_events.h"
#include "game/account/player_records.h"
#include "game/foundation/collections/state_by.h"
#include "game/foundation/runtime/timer.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/services/ads/ad_args.h"
#include "game/shell/widgets/rewarded_video_button.h"

namespace tovak::game {

class RewardedPlayButton : public TovakBehaviour {
 public:
  enum class States : int32_t { Ready = 0, Cooldown = 1 };

  // ---- layout data
  StateBy<States, engine::GameObject> buttonStates;
  engine::Ref<BaseRewardedVideoBtn> rewardedVideoComp;
  engine::Ref<engine::Text> feeText;
  engine::Ref<engine::Text> cooldownText;

  // The account's stored usage, read anew on every call; the empty record without an account.
  RewardedPlayUsage Usage() const;
  // The fee the next rewarded round pays (0 while unavailable).
  int64_t LatestFee() const { return latest_fee_; }
  // A band with at least one fee covers the balance.
  bool IsAvailable() const;
  bool IsCoolingDown() const { return cooldown_timer_ && cooldown_timer_->IsRunning(); }

  // Picks the band of the current balance; a new band (or resetUsage) starts its full count.
  void UpdateSegment(bool resetUsage);
  // Shows the fee, the state and, while used up, the cool-down.
  void UpdateVisuals();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  const RewardedPlayBalanceSegment* LatestSegment() const;
  void ResetUsage();
  void WriteUsage(const RewardedPlayUsage& usage);
  void OnTimeElapsed(Timer& timer);
  void OnTimeOver();
  void OnVideoCompleted(const RewardedVideoShowCompleteArgs& args);
  void OnInventoryUpdate(const InventoryUpdateEvent& e);

  RewardedPlayModel model_;
  int32_t latest_segment_index_ = -1;
  std::unique_ptr<Timer> cooldown_timer_;
  int64_t latest_fee_ = 0;
  engine::SubscriptionSet enabled_subscriptions_;
};

}  // namespace tovak::game
