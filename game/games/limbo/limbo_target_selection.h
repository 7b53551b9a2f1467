#pragma once
// The Limbo player's choice of target: LimboTargetSelectionController builds the allowed targets of the
// selected board (CreateLimboTargetValues), pages through them with its minus and plus buttons and shows
// "TARGET: X1.5"; LimboGameControlGroup is the Limbo control panel, the common panel with this controller.
// Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/games/limbo/limbo_models.h"
#include "game/mainmenu/game_control_panel.h"
#include "game/shell/scrollviews/paging_controller.h"

namespace tovak::game {

class LimboTargetSelectionController : public TovakBehaviour {
 public:
  static constexpr float Epsilon = kLimboTargetEpsilon;

  // ---- layout data
  engine::Ref<PagingController> pagingController;
  engine::Ref<engine::Text> targetText;
  engine::Ref<engine::Button> minusButton;  // steps the pager back
  engine::Ref<engine::Button> plusButton;   // steps the pager on

  engine::Event<float> OnTargetChanged;

  // Empties the list, then builds it from the board; the pager starts at the lowest target. Throws the
  // std::logic_error of CreateLimboTargetValues (the list then stays empty).
  void Configure(float maxTarget, const std::vector<LimboRangeStepModel>& rangeSteps);
  static std::vector<float> CreateTargetValues(float maxTarget, const std::vector<LimboRangeStepModel>& rangeSteps) {
    return CreateLimboTargetValues(maxTarget, rangeSteps);
  }

  bool HasTarget() const { return !values_.empty(); }
  // The target at the index (held to the list), 0 for an empty list.
  float CurrentTarget() const;
  const std::vector<float>& Values() const { return values_; }
  int32_t Index() const { return index_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPageChanged(int32_t index);

  std::vector<float> values_;
  int32_t index_ = 0;
  engine::Subscription page_changed_;
  engine::Subscription minus_click_;
  engine::Subscription plus_click_;
};

class LimboGameControlGroup : public GameControlGroup {
 public:
  engine::Ref<LimboTargetSelectionController> targetSelectionController;

  float SelectedTarget() const { return targetSelectionController ? targetSelectionController->CurrentTarget() : 0; }
  void ConfigureTargetSelection(float maxTarget, const std::vector<LimboRangeStepModel>& rangeSteps) {
    if (targetSelectionController) targetSelectionController->Configure(maxTarget, rangeSteps);
  }
};

}  // namespace tovak::game
