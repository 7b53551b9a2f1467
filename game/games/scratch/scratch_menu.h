#pragma once
// ScratchMenu: the game screen of the scratch-card app on the segmented main-menu base. The board choice
// is the card type; a round starts when the player first touches a card (or presses play, which then
// scratches it automatically), and only a paid round makes the card scratchable. A finished card counts
// a play towards the next segment and pays its reward through the base's finish step: a win opens the
// reward-collect popup with the drawn item's rewarded alternative. The scratching sound loops while the
// player scratches. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "game/foundation/events/events.h"
#include "game/games/scratch/scratch_events.h"
#include "game/games/scratch/scratch_machine.h"
#include "game/games/scratch/scratch_models.h"
#include "game/mainmenu/base_main_menu_segmented.h"

namespace tovak::game {

class ScratchMenu : public BaseMainMenuSegmented<ScratchModel, SegmentedScratchCardModel, GameControlGroup> {
 public:
  // ---- layout data
  engine::Ref<ScratchMachine> machine;
  engine::AudioClipPtr scratchSound;
  float offsetBetweenSoundCycles = 0.05f;

  // ---- the base's hooks
  int64_t CurrentBet() const override;
  bool IsMachineReady() const override { return machine && machine->Initialized() && !scratch_in_progress_; }
  float RewardedClaimMultiplier() const override;
  bool UseBoardFeatureResetting() const override { return true; }
  void ChangeBoardIndex() override;
  void ChangeRiskIndex() override {}
  int32_t BoardOptionCount() const override;
  std::vector<std::string> BoardOptionDescriptions() const override;
  std::vector<int64_t> LoadBets() override;
  void UpdateBoard() override;
  bool Play(bool isRewarded) override;
  std::optional<std::vector<ProductItem>> CalculateRewardedRewards(const std::vector<ProductItem>& rewards) const override;
  void SendGameFinishEvent(int64_t reward, float multiplier) override;
  bool TryToUpdateSegment(bool force) override;
  // NOTE: the plain reward is paid at once, in the commit of the round's end; the popup then offers only
  // the rest of the rewarded alternative, so a kill while it shows loses nothing the player was shown.
  void CollectGameRewards(std::vector<ProductItem> rewards) override;

  // ---- reads
  // The selected board index, at most the current segment's last card type.
  int32_t SelectedCardIndex() const;
  bool ScratchInProgress() const { return scratch_in_progress_; }
  int64_t RewardedBetAmount() const { return rewarded_bet_amount_; }
  const std::optional<ScratchCardCompletedEvent>& LastCompletedEvent() const { return last_completed_; }
  bool IsSoundLooping() const { return sound_routine_ != 0; }

 protected:
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;
  void ProcessBoardFeatureResetting() override;

 private:
  void PlayMode(bool viaPlayButton, bool isRewarded);
  engine::Task<void> SetupMachineNextFrame(engine::CancellationToken token);
  engine::Task<void> ScratchSoundRoutine(engine::CancellationToken token);

  void OnCardCompleted(const ScratchCardCompletedEvent& e);
  void OnScratchStarted(const ScratchStartEvent& e);
  void OnSegmentChanged(const ScratchSegmentChangeEvent& e);
  void OnRewardedPlayEarned(const RewardedPlayEarnedEvent& e);
  void OnScratchStateChanged(bool scratching);

  int64_t rewarded_bet_amount_ = 0;
  bool scratch_in_progress_ = false;
  std::optional<ScratchCardCompletedEvent> last_completed_;
  engine::RoutineHandle sound_routine_ = 0;
  engine::RoutineHandle setup_routine_ = 0;
  engine::SubscriptionSet scratch_subscriptions_;
};

}  // namespace tovak::game
