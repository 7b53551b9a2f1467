#pragma once
// The road-crossing game's tutorial scripts on the tutorial engine.
//
// ChickenRoadIronHayTutorial introduces the golden hay: it puts the golden hay of the lane ahead into its
// tutorial look, points at it and waits until the video that the hay's own button asked for has
// succeeded (a failed video, or one another button asked for, does not complete it). Stopped before
// that, it offers the hay again as it was.
//
// ChickenRiskSelectionTutorial teaches the risk choice: once the road is ready, it lifts the risk buttons
// and the multiplier plates of the first three lanes, describes the choice and waits for a click on the
// last risk button that a video unlocks (else the last one).
//
// Both are components of the game screen's layout. Main thread only.

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "game/games/chickenroad/chicken_road_machine.h"
#include "game/mainmenu/button_group_selectors.h"
#include "game/tutorial/base_tutorial.h"
#include "game/tutorial/pointer_args.h"

namespace tovak::game {

class ChickenRoadIronHayTutorial : public BaseTutorial {
 public:
  static constexpr const char* kDescriptionKey = "IRON_HAY.TUTORIAL";

  // ---- layout data
  engine::Ref<ChickenRoadMachine> machine;
  PointerArgs pointerArgs{TutorialPointerType::Hand, {25, 0}, 90, 0, true, ArrowPointerColor::Blue};
  engine::Vector2 descriptionOffset{0, -30};

  game::TutorialType TutorialType() const override;
  TutorialActionSequence Build() override;
  void StopTutorial(bool assumedCompleted = false) override;

  Lane* TargetLane() const { return target_lane_.get(); }
  bool IsRewardedCompleted() const { return is_rewarded_completed_; }

 private:
  std::unique_ptr<ITutorialAction> WaitForVideo();

  engine::Ref<Lane> target_lane_;
  bool is_rewarded_completed_ = false;
  engine::Subscription video_;
};

class ChickenRiskSelectionTutorial : public BaseTutorial {
 public:
  static constexpr const char* kDescriptionKey = "RISK_SELECTION.TUTORIAL";
  static constexpr size_t kHighlightedLanes = 3;

  // ---- layout data
  engine::Ref<RiskSelector> selector;
  engine::Ref<engine::GameObject> anim;  // may be absent
  engine::Ref<ChickenRoadMachine> machine;
  engine::Ref<engine::GameObject> roadParent;
  PointerArgs pointerArgs{TutorialPointerType::Hand, {25, 0}, 90, 0, true, ArrowPointerColor::Blue};
  engine::Vector2 descriptionOffset{0, 230};

  game::TutorialType TutorialType() const override { return game::TutorialType::RiskSelection; }
  TutorialActionSequence Build() override;

  // The plates of the first three active lanes under roadParent, in hierarchy order.
  std::vector<engine::GameObject*> MultipliersToHighlight() const;
  // The last risk button whose state is Rewarded, else the last one; null without buttons.
  engine::GameObject* Target() const;

 private:
  std::unique_ptr<ITutorialAction> WaitForRoad();
  std::unique_ptr<ITutorialAction> ClickOnTarget();
};

}  // namespace tovak::game
