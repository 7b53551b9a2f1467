#pragma once
// LimboMenu: the game screen of the Limbo app on the segmented main-menu base. A round is one routine:
// spin (the outcome first), launch the ball while the counter runs up to the roll, show the result colour,
// let the ball leave, the win effect, pay. A win pays the bet times the target, not the roll.
//
// NOTE: the win is paid, and committed with its bet, the moment the result colour shows it; the
// reward-collect popup then only shows that amount (it offers no rewarded collect), so a kill while the
// ball leaves or the popup shows loses nothing the player saw. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/async/task.h"
#include "engine/core/object.h"
#include "engine/ui/sprite.h"
#include "game/games/limbo/limbo_machine.h"
#include "game/games/limbo/limbo_models.h"
#include "game/games/limbo/limbo_target_selection.h"
#include "game/mainmenu/base_main_menu_segmented.h"
#include "game/mainmenu/reward_collect.h"
#include "game/shell/widgets/floating_popup_effect_creator.h"

namespace tovak::game {

class LimboMenu : public BaseMainMenuSegmented<LimboModel, LimboSegmentModel, LimboGameControlGroup> {
 public:
  static constexpr float MinAnimationDuration = 0.05f;

  // ---- layout data
  engine::Ref<LimboMachine> machine;
  engine::Ref<LimboMultiplierController> multiplierController;
  float multiplierCompletionDelay = 0.3f;
  std::optional<engine::AnimationCurve> multiplierEaseCurve;  // linear from (0, 0) to (1, 1) when absent
  engine::Ref<FloatingPopupEffectCreator> effectCreator;
  engine::Ref<engine::Transform> effectAttractor;
  engine::SpritePtr effectSprite;
  int32_t winEffectCount = 8;
  float winEffectInterval = 0.04f;

  // ---- the base's hooks
  bool IsMachineReady() const override { return machine && machine->IsReadyToUse() && !is_rolling_; }
  bool UseBoardFeatureResetting() const override { return false; }
  void ChangeBoardIndex() override;
  void ChangeRiskIndex() override { UpdateBoard(); }
  int32_t RiskOptionCount() const override;
  int32_t BoardOptionCount() const override;
  std::vector<std::string> BoardOptionDescriptions() const override;
  std::vector<int64_t> LoadBets() override;
  void UpdateBoard() override;
  bool Play(bool isRewarded) override;
  void SendGameFinishEvent(int64_t reward, float multiplier) override;
  // Pays at once (see the NOTE above) and keeps the popup for the end of the round.
  void CollectGameRewards(std::vector<ProductItem> rewards) override;

  // ---- reads
  bool IsRolling() const { return is_rolling_; }
  float ActiveGeneratedMultiplier() const { return active_generated_multiplier_; }
  int32_t RoundsFinished() const { return rounds_finished_; }

 protected:
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;

 private:
  void ConfigureTargetSelection();
  void SetupMachine();
  engine::Task<void> RoundRoutine(engine::CancellationToken token);
  engine::Task<void> PlayRound(engine::CancellationToken token);
  engine::Task<void> CountUp(float rolled, engine::CancellationToken token);
  engine::Task<void> WinEffect(engine::CancellationToken token);
  void OnMultiplierUpdated(float value);

  bool is_rolling_ = false;
  bool progressed_segment_ = false;
  float active_generated_multiplier_ = 0;
  int32_t rounds_finished_ = 0;
  std::shared_ptr<const RewardCollect::Args> pending_popup_;
  engine::Subscription counter_subscription_;
};

}  // namespace tovak::game
