#pragma once
// The Plinko screen's own tutorial scripts: the risk selection that lights every slot of the board
// beside the risk buttons, and the basket-with-ads tutorial that shows a fully charged slot and its
// rewarded-video button with the bonus multiplier it offers. Main thread only.

#include <vector>

#include "engine/core/object.h"
#include "game/games/plinko/slot_controller.h"
#include "game/games/shared/play_tutorial_scripts.h"
#include "game/games/shared/risk_tutorial_scripts.h"
#include "game/tutorial/base_tutorial.h"

namespace tovak::game {

class RiskSelectionTutorial final : public BaseRiskSelectionTutorial {
 public:
  // ---- layout data
  engine::Ref<SlotController> slotController;

  // Every slot the board has spawned, in its order.
  std::vector<engine::GameObject*> MultipliersToHighlight() const override;
};

class BasketWithAdsTutorial final : public BaseTutorial {
 public:
  static constexpr const char* kDescriptionKey = "BONUS_WITH_ADS.TUTORIAL.DESCRIPTION";

  // ---- layout data
  engine::Ref<SlotController> slotController;
  PointerArgsPtr pointerArgs = DefaultTutorialHandPointer();

  game::TutorialType TutorialType() const override;
  TutorialActionSequence Build() override;
  // The first slot, in the controller's order, whose charge is complete; null when none is.
  Slot* ChargedSlot() const;
  // What the description tells: the slot's multiplier times its bonus multiplier, as a 32-bit float.
  static float OfferedMultiplier(const Slot& slot);
};

}  // namespace tovak::game
