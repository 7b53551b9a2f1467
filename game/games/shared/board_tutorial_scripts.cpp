/*
 * Plays the board-selection tutorials as coroutines: each Build sets up highlights, a description,
 * a pointer and the looping picture, then yields a condition that watches for another selected
 * board. When the sequence resumes after that yield, it stops the picture loop. Both loop variants
 * keep their tween in the shared sync_sequence_ and go through PrepareSyncAnimation first, so a
 * restart replaces the running loop instead of adding a second one. Build calls the virtual
 * StartSyncAnimation, which is how the button-row tutorial gets its hard switch and the slider
 * tutorial the smooth fade.
 */
#include "game/games/shared/board_tutorial_scripts.h"

#include <memory>

#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "game/foundation/text/localization_utils.h"
#include "game/games/shared/tutorial_script_objects.h"
#include "game/mainmenu/selection_items.h"
#include "game/tutorial/dialogue_types.h"
#include "game/tutorial/pointer_args.h"
#include "game/tutorial/wait_action.h"

namespace tovak::game {

namespace {

void SetAlpha(engine::Image* image, float alpha) {
  if (!image) return;
  engine::Color color = image->color;
  color.a = alpha;
  image->color = color;
  image->SetVerticesDirty();
}

}  // namespace

// ---- the cross-fade

void BaseAnimatedBoardSelectionTutorial::UpdateImages(float t) {
  // The two alphas sum to 1: t = 0.25 gives 0.75 and 0.25. Images past the second are left alone.
  if (images.size() < 2) return;
  SetAlpha(images[0].get(), 1 - t);
  SetAlpha(images[1].get(), t);
}

void BaseAnimatedBoardSelectionTutorial::StopSyncAnimation() { sync_sequence_.Kill(); }

bool BaseAnimatedBoardSelectionTutorial::PrepareSyncAnimation() {
  if (images.size() < 2) return false;
  // Kill before resetting, so the old loop cannot write its alphas over the fresh start at t = 0.
  StopSyncAnimation();
  UpdateImages(0);
  return true;
}

void BaseAnimatedBoardSelectionTutorial::StartSyncAnimation() {
  if (!PrepareSyncAnimation()) return;
  sync_sequence_ = engine::tween::NewSequence();
  sync_sequence_.AppendInterval(0.5f);
  // The getter is a constant 0, so the fade starts from image 0 whatever the images show at that
  // moment.
  sync_sequence_.Append(engine::tween::To([] { return 0.0f; }, [this](float t) { UpdateImages(t); }, 1.0f, 0.8f)
                            .SetEase(engine::Ease::InOutSine));
  sync_sequence_.AppendInterval(0.5f);
  // Without this reset image 1 would stay up through the opening pause of the next pass. One pass
  // lasts 0.5 + 0.8 + 0.5 = 1.8 s.
  sync_sequence_.AppendCallback([this] { UpdateImages(0); });
  sync_sequence_.SetLoops(-1);
  sync_sequence_.SetLink(gameObject());
}

void BaseAnimatedBoardSelectionTutorial::OnDestroy() {
  // The loop's callbacks hold a bare this, so it has to end before the object goes.
  StopSyncAnimation();
  BaseTutorial::OnDestroy();
}

// ---- the row of board buttons

void ClassicBoardSelectionTutorial::StartSyncAnimation() {
  if (!PrepareSyncAnimation()) return;
  sync_sequence_ = engine::tween::NewSequence();
  // There is no fade here: image 0 stands for 1 s, image 1 for 1.3 s, and a pass takes 2.3 s.
  sync_sequence_.AppendInterval(1.0f);
  sync_sequence_.AppendCallback([this] { UpdateImages(1); });
  sync_sequence_.AppendInterval(1.3f);
  sync_sequence_.AppendCallback([this] { UpdateImages(0); });
  sync_sequence_.SetLoops(-1);
  // Killed with the picture.
  sync_sequence_.SetLink(anim ? anim.get() : gameObject(), engine::LinkBehaviour::KillOnDisable);
}

engine::GameObject* ClassicBoardSelectionTutorial::SuitableBoardButton() const {
  if (!itemsParent) return nullptr;
  engine::GameObject* last = nullptr;
  engine::GameObject* rewarded = nullptr;
  // Later matches overwrite earlier ones. With buttons rewarded, rewarded, plain, the second is
  // returned although the third is last.
  for (BaseButtonRewardedSelectionItem* item : itemsParent->GetComponentsInChildren<BaseButtonRewardedSelectionItem>(false)) {
    last = item->gameObject();
    if (item->CurrentState() == BaseButtonRewardedSelectionItem::ButtonType::Rewarded) rewarded = last;
  }
  return rewarded ? rewarded : last;
}

TutorialActionSequence ClassicBoardSelectionTutorial::Build() {
  if (anim) {
    SetActive(anim.get(), true);
    ApplyHighlight(anim.get(), true);
  }
  ApplyHighlight(LiveObjects(staticHighlights), true);
  SetDescriptionWithPosition(LocalizationUtils::GetLocalizedString(tutorialDescription), ScreenAnchorPreset::LowerCenter,
                             {0, 250}, true, 75, true);
  StartSyncAnimation();
  if (engine::GameObject* button = SuitableBoardButton()) {
    if (auto* rect = dynamic_cast<engine::RectTransform*>(button->transform()))
      ShowPointer(rect, MoveAndClickArgs({25, 0}, 90, 0, true, {100, -100}, 1, 1));
  }
  // The starting board is read before the wait, as the condition compares against it.
  const SelectionController* selection = gameControlGroup ? gameControlGroup->GetSelectionController() : nullptr;
  const int32_t start = selection ? selection->SelectedBoardIndex() : 0;
  engine::Ref<GameControlGroup> panel = gameControlGroup;
  // The lambda looks the selection up afresh on each check, and a missing panel or selection
  // counts as done, so the tutorial cannot hang on it.
  std::unique_ptr<ITutorialAction> changed = std::make_unique<WaitForConditionAction>([panel, start] {
    const SelectionController* s = panel ? panel->GetSelectionController() : nullptr;
    return !s || s->SelectedBoardIndex() != start;
  });
  co_yield std::move(changed);
  StopSyncAnimation();
}

// ---- the stepped slider

TutorialActionSequence SlidingBoardSelectionTutorial::Build() {
  engine::Ref<BaseMachine> board = machine;
  std::unique_ptr<ITutorialAction> ready =
      std::make_unique<WaitForConditionAction>([board] { return board && board->IsReadyToUse(); });
  // Highlights, text and pointer come after this wait, and so does the reading of the starting
  // index.
  co_yield std::move(ready);
  if (anim) {
    SetActive(anim.get(), true);
    ApplyHighlight(anim.get(), true);
  }
  ApplyHighlight(LiveObjects(staticHighlights), true);
  if (!additionalHighlights.empty()) ApplyHighlight(LiveObjects(additionalHighlights), true);
  SetDescriptionWithPosition(LocalizationUtils::GetLocalizedString(tutorialDescription), ScreenAnchorPreset::LowerCenter,
                             {0, 250}, true, 75, true);
  StartSyncAnimation();
  engine::Ref<SteppedBoardSelector> stepped = slider;
  const int32_t start = stepped ? stepped->SelectedIndex() : 0;
  if (stepped && stepped->GetSlider() && stepped->GetSlider()->handleRect)
    ShowPointer(stepped->GetSlider()->handleRect.get(), SwipeArgs(0, 100, {-10, -10}, 0));
  // A slider that has gone away also ends the wait.
  std::unique_ptr<ITutorialAction> moved =
      std::make_unique<WaitForConditionAction>([stepped, start] { return !stepped || stepped->SelectedIndex() != start; });
  co_yield std::move(moved);
  StopSyncAnimation();
}

}  // namespace tovak::game
