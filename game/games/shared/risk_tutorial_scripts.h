#pragma once
// The risk-selection tutorials several game kinds place in their screens. BaseRiskSelectionTutorial
// waits for the machine, lifts the risk buttons (and the multiplier displays a game names, not
// clickable, with its optional animation), explains the risk and points at the last button that a video
// unlocks (else the last one) until it is pressed; a game derives it to name its multipliers.
// RiskPagingTutorial is the form for panels whose risk is chosen by paging: it points at one control.
// Both run while no round runs, from the configured play count on. Main thread only.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/mainmenu/button_group_selectors.h"
#include "game/mainmenu/game_machine_bases.h"
#include "game/tutorial/base_tutorial.h"
#include "game/tutorial/pointer_args.h"

namespace tovak::game {

// The pointer of the risk tutorials: a hand 25 units right of the button's top.
PointerArgsPtr DefaultRiskTutorialPointer();

class BaseRiskSelectionTutorial : public BaseTutorial {
 public:
  static constexpr const char* kDescriptionKey = "RISK_SELECTION.TUTORIAL";

  // ---- layout data
  engine::Ref<RiskSelector> selector;
  engine::Ref<engine::GameObject> anim;  // may be absent
  engine::Ref<BaseMachine> machine;
  PointerArgsPtr pointerArgs = DefaultRiskTutorialPointer();
  engine::Vector2 descriptionOffset{0, 230};

  game::TutorialType TutorialType() const override { return game::TutorialType::RiskSelection; }
  TutorialActionSequence Build() override;
  // The multiplier displays lit beside the risk buttons; none in the base.
  virtual std::vector<engine::GameObject*> MultipliersToHighlight() const { return {}; }
  // The risk button pointed at: the last one a video unlocks, else the last one; null without buttons.
  engine::GameObject* Target() const;
};

class RiskPagingTutorial : public BaseTutorial {
 public:
  // ---- layout data
  engine::Ref<BaseMachine> machine;
  std::vector<engine::Ref<engine::GameObject>> staticHighlights;
  engine::Ref<engine::GameObject> clickTarget;
  std::string tutorialDescription;  // a string-table key
  PointerArgsPtr pointerArgs = DefaultRiskTutorialPointer();

  game::TutorialType TutorialType() const override { return game::TutorialType::RiskSelection; }
  TutorialActionSequence Build() override;
};

}  // namespace tovak::game
