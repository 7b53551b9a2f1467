/*
 * Scripts two tutorials as coroutines: the code before a yield prepares the screen, and the
 * yielded action holds the script until its condition or click is met. The hay script ends on a
 * flag that a video subscription sets, and its StopTutorial() takes back the lane's look if that
 * flag is still false. The risk script waits for the road first and looks up its plates and click
 * target only after that.
 */
#include "game/games/chickenroad/road_crossing_tutorials.h"

#include <memory>

#include "engine/core/game_object.h"
#include "game/foundation/text/localization_utils.h"
#include "game/games/chickenroad/chicken_road_module.h"
#include "game/tutorial/click_action.h"
#include "game/tutorial/dialogue_types.h"
#include "game/tutorial/tutorial_context.h"
#include "game/tutorial/wait_action.h"

namespace tovak::game {

// ---- the iron hay

game::TutorialType ChickenRoadIronHayTutorial::TutorialType() const { return kChickenRoadIronHayTutorial; }

TutorialActionSequence ChickenRoadIronHayTutorial::Build() {
  is_rewarded_completed_ = false;
  target_lane_ = machine ? machine->GetIronHayLaneForTutorial() : nullptr;
  Lane* lane = target_lane_.get();
  // Without a lane the sequence ends before its first step, with nothing on the screen changed.
  if (!lane) co_return;
  lane->SetGoldenHayState(Lane::GoldenHayState::Tutorial);
  video_.Reset();
  if (lane->goldenHayButton) {
    engine::Ref<ChickenRoadIronHayTutorial> self(this);
    // Listens to this lane's button alone, so a video asked for elsewhere does not set the flag.
    // Failed videos and those that end after the context was cancelled are dropped, and the weak
    // handle covers a tutorial that is gone by then.
    video_ = lane->goldenHayButton->VideoCompleted.Subscribe([self](const RewardedVideoShowCompleteArgs& result) {
      if (!self || !result.IsSuccess()) return;
      const std::shared_ptr<TutorialContext>& context = self->GetTutorialContext();
      if (context && !context->IsCancelled()) self->is_rewarded_completed_ = true;
    });
  }
  engine::RectTransform* hay = lane->GoldenHayRect();
  if (hay) ApplyHighlight(hay->gameObject(), true);
  if (descriptionText)
    SetDescriptionWithPosition(LocalizationUtils::GetLocalizedString(kDescriptionKey), ScreenAnchorPreset::MiddleCenter, descriptionOffset);
  if (hay) ShowPointer(hay, pointerArgs);
  // NOTE: each step is made into a local before it is yielded: g++ 12 mishandles temporaries that live
  // across the suspension inside one full expression.
  std::unique_ptr<ITutorialAction> wait = WaitForVideo();
  co_yield std::move(wait);
}

std::unique_ptr<ITutorialAction> ChickenRoadIronHayTutorial::WaitForVideo() {
  engine::Ref<ChickenRoadIronHayTutorial> self(this);
  // A tutorial that is gone ends the wait, since nothing could set its flag any more.
  return std::make_unique<WaitForConditionAction>([self] { return !self || self->is_rewarded_completed_; });
}

void ChickenRoadIronHayTutorial::StopTutorial(bool assumedCompleted) {
  // The subscription goes first, so no video can set the flag from here on. After a successful
  // video the lane is left alone; otherwise only a hay still in the Tutorial state goes back to
  // Ready, so a state it has taken on meanwhile is kept.
  video_.Reset();
  if (!is_rewarded_completed_)
    if (Lane* lane = target_lane_.get(); lane && lane->CurrentGoldenHayState() == Lane::GoldenHayState::Tutorial)
      lane->SetGoldenHayState(Lane::GoldenHayState::Ready);
  BaseTutorial::StopTutorial(assumedCompleted);
}

// ---- the risk choice on the road

std::vector<engine::GameObject*> ChickenRiskSelectionTutorial::MultipliersToHighlight() const {
  std::vector<engine::GameObject*> plates;
  if (!roadParent) return plates;
  for (Lane* lane : roadParent->GetComponentsInChildren<Lane>(false)) {
    // The limit counts plates, not lanes: a lane without a plate is passed over and the search
    // goes on with the next one.
    if (plates.size() == kHighlightedLanes) break;
    if (engine::GameObject* plate = lane->MultiplierSceneObject()) plates.push_back(plate);
  }
  return plates;
}

engine::GameObject* ChickenRiskSelectionTutorial::Target() const {
  if (!selector) return nullptr;
  engine::GameObject* last = nullptr;
  engine::GameObject* rewarded = nullptr;
  for (const engine::Ref<RiskFactorSelectionItem>& item : selector->Items()) {
    if (!item) continue;
    last = item->gameObject();
    // Later matches overwrite earlier ones: of four buttons with the second and third Rewarded,
    // the third is returned.
    if (item->CurrentState() == BaseButtonRewardedSelectionItem::ButtonType::Rewarded) rewarded = last;
  }
  return rewarded ? rewarded : last;
}

std::unique_ptr<ITutorialAction> ChickenRiskSelectionTutorial::WaitForRoad() {
  engine::Ref<ChickenRiskSelectionTutorial> self(this);
  return std::make_unique<WaitForConditionAction>([self] { return !self || (self->machine && self->machine->IsReadyToUse()); });
}

std::unique_ptr<ITutorialAction> ChickenRiskSelectionTutorial::ClickOnTarget() {
  return std::make_unique<WaitForClickAction>(Target(), true, std::make_shared<const PointerArgs>(pointerArgs), true);
}

TutorialActionSequence ChickenRiskSelectionTutorial::Build() {
  std::unique_ptr<ITutorialAction> road = WaitForRoad();  // NOTE: a local, as above
  co_yield std::move(road);
  if (selector)
    for (const engine::Ref<RiskFactorSelectionItem>& item : selector->Items())
      if (item) ApplyHighlight(item->gameObject(), true);
  const std::vector<engine::GameObject*> plates = MultipliersToHighlight();
  if (!plates.empty()) ApplyHighlight(plates, false);
  if (anim) {
    SetActive(anim.get(), true);
    ApplyHighlight(anim.get(), true);
  }
  if (descriptionText)
    SetDescriptionWithPosition(LocalizationUtils::GetLocalizedString(kDescriptionKey), ScreenAnchorPreset::LowerCenter, descriptionOffset);
  // Made only after the road is ready, because ClickOnTarget() picks the button from the states it
  // finds at this moment.
  std::unique_ptr<ITutorialAction> click = ClickOnTarget();
  co_yield std::move(click);
}

}  // namespace tovak::game
