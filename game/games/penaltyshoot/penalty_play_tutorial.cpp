/*
 * Runs the first-time tutorial in two lessons: tap a pulsing target, then, once that shot has
 * finished, press the play button for a random one. Build is a coroutine that prepares the screen
 * for a step and yields an action to wait on. Event handlers only set flags, and the yielded
 * conditions read them. StopTutorial undoes what the steps did to the targets and clears the flags
 * for another run.
 */
#include "game/games/penaltyshoot/penalty_play_tutorial.h"

#include <memory>
#include <vector>

#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/runtime/services.h"
#include "game/foundation/text/localization_utils.h"
#include "game/tutorial/click_action.h"
#include "game/tutorial/dialogue_types.h"
#include "game/tutorial/wait_action.h"

namespace tovak::game {
namespace {

constexpr float kFadeSeconds = 0.25f;
constexpr int kDimValue = 253;

// Null when no tutorial service is registered; callers then skip the background fade.
ITutorialService* Service() {
  ITutorialService* service = nullptr;
  return ServiceManager::TryGet(service) ? service : nullptr;
}

// NOTE: the steps are made outside the coroutine: g++ 12 trips over lambdas made inside one.
std::unique_ptr<ITutorialAction> Until(engine::Ref<PenaltyShootPlayTutorial> self, bool (PenaltyShootPlayTutorial::*flag)() const) {
  // The reference is tested before the flag is read, so a wait that outlives the tutorial reports
  // false instead of calling into a destroyed object.
  return std::make_unique<WaitForConditionAction>([self, flag] { return self && (self.get()->*flag)(); });
}

}  // namespace

void PenaltyShootPlayTutorial::OnEnable() {
  PlayTutorial::OnEnable();
  shoot_requested_subscription_ = Subscribe(&PenaltyShootPlayTutorial::OnShootRequested);
  finished_subscription_ = Subscribe(&PenaltyShootPlayTutorial::OnFinished);
}

void PenaltyShootPlayTutorial::OnDisable() {
  // Undoes OnEnable in reverse order, with the base class last.
  shoot_requested_subscription_.Reset();
  finished_subscription_.Reset();
  PlayTutorial::OnDisable();
}

// The flag stays set until StopTutorial, so a request that arrives before the wait begins still
// counts.
void PenaltyShootPlayTutorial::OnShootRequested(const PenaltyShootRequestEvent&) { shoot_requested_ = true; }
void PenaltyShootPlayTutorial::OnFinished(const FinishEvent&) { game_finished_ = true; }

TutorialActionSequence PenaltyShootPlayTutorial::Build() {
  engine::Ref<PenaltyShootPlayTutorial> self(this);
  // Code between two yields runs when the sequence is resumed for its next action, that is, after
  // the previous wait.
  AskForAShootPoint();
  co_yield Until(self, &PenaltyShootPlayTutorial::ShootRequested);
  LetTheShotPlay();
  co_yield Until(self, &PenaltyShootPlayTutorial::GameFinished);
  AskForARandomShot();
  std::unique_ptr<ITutorialAction> click = std::make_unique<WaitForClickAction>(playButton.get(), true, pointerArgs, true);
  co_yield std::move(click);
}

void PenaltyShootPlayTutorial::AskForAShootPoint() {
  if (machine) ApplyHighlight(machine->gameObject(), true);
  SetDescriptionWithPosition(LocalizationUtils::GetLocalizedString(kShootPointKey), ScreenAnchorPreset::LowerCenter, {0, 300}, true, 75);
  StartPulse();
}

void PenaltyShootPlayTutorial::LetTheShotPlay() {
  KillPulse();
  if (ITutorialService* service = Service()) service->BackgroundFadeOut(kFadeSeconds, true);
  ClearAllHighlights();
  HideDescription();
}

void PenaltyShootPlayTutorial::AskForARandomShot() {
  if (ITutorialService* service = Service()) service->BackgroundFadeIn(kDimValue, kFadeSeconds);
  std::vector<engine::GameObject*> lifted;
  // Empty references are skipped, so the highlight gets live objects only.
  for (const auto& object : highlightObjects)
    if (object) lifted.push_back(object.get());
  ApplyHighlight(lifted, true);
  SetDescriptionWithPosition(LocalizationUtils::GetLocalizedString(kRandomShootKey), ScreenAnchorPreset::LowerCenter, {0, 450}, true, 75);
  // From here the targets ignore taps, which leaves the play button as the way to shoot.
  // StopTutorial turns them on again.
  if (shootPointCanvasGroup) shootPointCanvasGroup->interactable = false;
}

void PenaltyShootPlayTutorial::StartPulse() {
  // Otherwise a second call would leave two endless loops fading the same group.
  KillPulse();
  engine::CanvasGroup* group = shootPointCanvasGroup.get();
  if (!group) return;
  shoot_point_sequence_ = engine::tween::NewSequence();
  // One pass holds for 0.5 s and fades to half opacity in 0.25 s; Yoyo then plays it backwards.
  // From full opacity the targets dip for 0.5 s in every 1.5 s, until killed.
  shoot_point_sequence_.AppendInterval(0.5f).Append(engine::tween::FadeTo(group, 0.5f, 0.25f)).SetLoops(-1, engine::LoopType::Yoyo);
  shoot_point_sequence_.SetTarget(group);
}

void PenaltyShootPlayTutorial::KillPulse() {
  if (shoot_point_sequence_.IsValid()) shoot_point_sequence_.Kill();
  // Dropping the handle makes a repeated call harmless.
  shoot_point_sequence_ = {};
}

void PenaltyShootPlayTutorial::StopTutorial(bool assumedCompleted) {
  PlayTutorial::StopTutorial(assumedCompleted);
  KillPulse();
  shoot_requested_ = false;
  game_finished_ = false;
  // Killing the pulse can leave the targets half faded, and the last step disables them, so both
  // values are restored here.
  if (shootPointCanvasGroup) {
    shootPointCanvasGroup->alpha = 1;
    shootPointCanvasGroup->interactable = true;
  }
}

}  // namespace tovak::game
