/*
 * Plays one swipe step as a coroutine. The constructor gathers the arguments into one settings
 * value, and each run works on its own copy. The detector's event sets a shared flag, which the
 * routine polls once per frame. Recognition, cancellation and a lost or inactive target all leave
 * the same loop and pass through the same clean-up.
 */
#include "game/tutorial/swipe_action.h"

#include <stdexcept>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "engine/ui/rect_transform.h"
#include "game/tutorial/base_tutorial.h"
#include "game/tutorial/dialogue_controller.h"
#include "game/tutorial/swipe_detector.h"
#include "game/tutorial/tutorial_context.h"
#include "game/tutorial/tutorial_swipe_pointer.h"

namespace tovak::game {

WaitForSwipeAction::WaitForSwipeAction(engine::GameObject* target, std::shared_ptr<const SwipeArgs> swipeArgs,
                                       std::shared_ptr<SwipeDetectionConfig> config, bool autoHighlight,
                                       bool autoClearHighlight) {
  // Checked before the first use below; Play later dereferences the arguments without testing them
  // again.
  if (!swipeArgs) throw std::invalid_argument("WaitForSwipeAction needs SwipeArgs");
  settings_.target = target;
  // Must come before the next line, which moves swipeArgs away and leaves it empty.
  settings_.pathModel = swipeArgs->SwipePath();
  settings_.swipeArgs = std::move(swipeArgs);
  settings_.config = config ? std::move(config) : std::make_shared<SwipeDetectionConfig>();
  settings_.autoHighlight = autoHighlight;
  settings_.autoClearHighlight = autoClearHighlight;
}

engine::Task<void> WaitForSwipeAction::Run(std::shared_ptr<TutorialContext> context) {
  return Play(std::move(context), settings_);
}

// Static, with the settings passed by value: the coroutine frame owns them, so a suspended run
// does not depend on the action object.
engine::Task<void> WaitForSwipeAction::Play(std::shared_ptr<TutorialContext> ctx, Settings settings) {
  engine::Ref<engine::GameObject> target = settings.target;
  // Ends before anything is highlighted or created, so this exit has nothing to clean up.
  if (ctx->IsCancelled() || !target) co_return;
  if (settings.autoHighlight)
    if (BaseTutorial* tutorial = ctx->Tutorial()) tutorial->ApplyHighlight(target.get(), true);

  engine::RectTransform* uiRoot = ctx->UIRoot();
  auto* rect = dynamic_cast<engine::RectTransform*>(target->transform());
  // Without a rect the demonstration is left out, but detection still starts, because the detector
  // measures in the UI root's space and not in the target's.
  if (!rect) {
    engine::Debug::LogWarning("WaitForSwipeAction: Target " + target->name() + " does not have RectTransform component");
  } else if (auto* pointer = dynamic_cast<TutorialSwipePointer*>(ctx->AcquirePointer(TutorialPointerType::Swipe))) {
    if (uiRoot) pointer->gameObject()->SetParent(uiRoot->gameObject(), false);
    pointer->Show(rect, *settings.swipeArgs);
    if (BaseTutorial* tutorial = ctx->Tutorial()) tutorial->RegisterPointer(pointer);
  }

  engine::GameObject* detectorObject = engine::GameObject::Create("SwipeDetector", uiRoot ? uiRoot->gameObject() : nullptr);
  engine::Ref<engine::GameObject> detectorRef(detectorObject);
  auto* detector = detectorObject->AddComponent<SwipeDetector>();
  detector->Initialize(settings.pathModel, settings.config, uiRoot);
  // On the heap and shared with the handler, so the flag lives as long as either side holds it.
  auto detected = std::make_shared<bool>(false);
  engine::Subscription listening = detector->OnSwipeDetected.Subscribe([detected] { *detected = true; });

  // The target is tested again after each frame, and before it is asked for its state, since it
  // may be destroyed while the routine is suspended.
  while (!ctx->IsCancelled() && !*detected && target && target->activeInHierarchy()) {
    auto frame = engine::NextFrame();
    co_await frame;
  }

  listening.Reset();
  // Asked through the Ref, since the object may already be gone after the wait.
  if (detectorRef) engine::Object::Destroy(detectorRef.get());
  if (BaseTutorial* tutorial = ctx->Tutorial()) {
    tutorial->ClearPointer();
    if (settings.autoClearHighlight && target) tutorial->ClearHighlight(target.get());
  }
  if (DialogueController* dialogue = ctx->CurrentDialogue()) dialogue->CloseImmediately();
}

}  // namespace tovak::game
