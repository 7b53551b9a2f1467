/*
 * Runs tutorials one at a time. A start request passes the gates below, takes the current slot and
 * gets a fresh context; a completion event then puts the overlay away, stores the completion and
 * starts the next queued request. Steps borrow bubbles and pointers through the context, whose
 * callbacks lead back to the pools created in Awake. A tutorial can complete inside its own start,
 * so starting, stopping and completing can nest, and the order of their statements matters.
 */
#include "game/tutorial/tutorial_controller.h"

#include <algorithm>
#include <utility>

#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/tween/ui_tweens.h"
#include "game/account/prefs_keys.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/tutorial/tutorial_utils.h"

namespace tovak::game {

namespace {

template <class T>
ObjectPool<T> MakePool(const engine::Prefab<T>& prefab, engine::Transform* parent) {
  // A template left unset in the layout gives a default-constructed pool.
  if (!prefab) return {};
  return ObjectPool<T>(prefab, parent, TutorialController::kPoolInitialSize, TutorialController::kPoolMaxSize, true);
}

}  // namespace

TutorialController::TutorialController() : click_assist_(*this) {}

TutorialController::~TutorialController() = default;

void TutorialController::Awake() {
  TovakBehaviour::Awake();
  RegisterTutorialEvents();
  completed_subscription_ = Subscribe<TutorialCompletedEvent>(&TutorialController::OnTutorialCompleted);
  // The handlers capture this, so their subscriptions are kept in members that OnDestroy resets.
  if (backgroundClickRelay)
    background_click_subscription_ = backgroundClickRelay->Clicked.Subscribe([this] { OnBackgroundClicked(); });
  // The closeAssumesCompleted flag is read at each click, so changing it after Awake still takes
  // effect.
  if (engine::Button* button = closeButton ? closeButton->GetComponent<engine::Button>() : nullptr)
    close_button_subscription_ = button->onClick.Subscribe([this] { OnCloseButtonClicked(closeAssumesCompleted); });
  ServiceManager::Register<ITutorialService>(this);
  dialogue_pool_ = MakePool(dialogueTemplate, dialogueParent.get());
  hand_pool_ = MakePool(handPointerTemplate, pointerParent.get());
  arrow_pool_ = MakePool(arrowPointerTemplate, pointerParent.get());
  swipe_pool_ = MakePool(swipePointerTemplate, pointerParent.get());
  move_and_click_pool_ = MakePool(moveAndClickPointerTemplate, pointerParent.get());
}

void TutorialController::OnDestroy() {
  completed_subscription_.Reset();
  background_click_subscription_.Reset();
  close_button_subscription_.Reset();
  click_assist_.Disable();
  // NOTE: a destroyed service must not stay reachable through the locator.
  ITutorialService* registered = nullptr;
  // Another controller may have registered itself since; its registration is left alone.
  if (ServiceManager::TryGet(registered) && registered == this) ServiceManager::Unregister<ITutorialService>();
  TovakBehaviour::OnDestroy();
}

// ---- the start rule and the queue

bool TutorialController::Enabled() const {
  return PrefsUtils::GetValue<bool>(PrefsKeys::TutorialsActivity, true);
}

bool TutorialController::IsOverlayActive() const { return background && background->gameObject()->activeSelf(); }

void TutorialController::RegisterTutorial(TutorialType tutorialType, BaseTutorial* tutorial) {
  if (!tutorial) return;
  engine::Ref<BaseTutorial>& slot = tutorials_[tutorialType];
  // The first live registration of a type wins; a slot whose tutorial has been destroyed can be
  // filled again.
  if (!slot) slot = tutorial;
}

void TutorialController::UnregisterTutorial(TutorialType tutorialType) { tutorials_.erase(tutorialType); }

BaseTutorial* TutorialController::RegisteredTutorial(TutorialType tutorialType) const {
  const auto it = tutorials_.find(tutorialType);
  return it == tutorials_.end() ? nullptr : it->second.get();
}

// Returns true only when the tutorial was started by this call, even if it has already ended; a
// queued request returns false. IsForce skips the playable and condition checks, but not the
// activity setting, the busy check or the once-per-session check. A request whose condition fails
// is dropped rather than queued, and a queued one is judged again when its turn comes.
bool TutorialController::StartTutorial(const TutorialSettings& settings, bool enqueueIfBusy) {
  if (!Enabled()) return false;
  if (!settings.IsForce) {
    if (!TutorialUtils::IsPlayable(settings.TutorialType)) return false;
    // A request without a condition has nothing to wait for: it counts as met.
    if (settings.Condition && !settings.Condition()) return false;
  }
  if (BaseTutorial* running = CurrentTutorial()) {
    // A request for the type that is already running is dropped, not queued.
    if (running->TutorialType() != settings.TutorialType && enqueueIfBusy) queue_.push_back(settings);
    return false;
  }
  BaseTutorial* tutorial = RegisteredTutorial(settings.TutorialType);
  if (!tutorial || tutorial->IsPlayedInSession()) return false;

  // Set before the run begins: a tutorial without steps completes inside StartTutorial() below,
  // and assigning the slot afterwards would overwrite whatever the completion left there.
  current_tutorial_ = tutorial;
  tutorial->SetIsPlayedInSession(true);
  engine::RectTransform* uiRoot = settings.UIRoot.get();
  // With a new parent, that rect also replaces the UI root given in the settings.
  if (settings.ChangeParent && tutorialParentRect) {
    tutorial->transform()->SetParent(tutorialParentRect.get(), false);
    uiRoot = tutorialParentRect.get();
  }
  std::shared_ptr<TutorialContext> context = CreateContext(tutorial, uiRoot);
  if (settings.UseFadeBg) BackgroundFadeIn(settings.FadeBgValue, kFadeSeconds, false);
  const engine::Ref<BaseTutorial> started(tutorial);
  tutorial->Init(std::move(context));
  tutorial->StartTutorial();
  // NOTE: a tutorial without steps has already completed here, and the completion may have started
  // the next one; the close button belongs to whichever runs now.
  if (closeButton && CurrentTutorial() && CurrentTutorial() == started.get()) closeButton->SetActive(true);
  Raise(TutorialStartedEvent(started));
  return true;
}

void TutorialController::StartNextQueued() {
  // Refused requests are discarded until one starts: if the first is refused and the second
  // starts, the third stays queued.
  while (!queue_.empty() && !IsTutorialActive()) {
    const TutorialSettings next = std::move(queue_.front());
    // Popped before the start, because a start that completes at once re-enters this function
    // through the completion handler.
    queue_.pop_front();
    if (StartTutorial(next, true)) return;
  }
}

// ---- stop and completion

void TutorialController::StopTutorial(BaseTutorial* tutorial, bool assumedCompleted) {
  if (!tutorial) return;
  const engine::Ref<BaseTutorial> stopping(tutorial);
  tutorial->StopTutorial(assumedCompleted);
  // NOTE: a stop as completed has gone through the completion handler, which cleaned up already and may
  // have started the next tutorial: the overlay is only put away for this one or for none.
  BaseTutorial* current = CurrentTutorial();
  // For example, when A's completion has started B, B keeps its background, its close button and
  // the current slot.
  if (current && current != stopping.get()) return;
  BackgroundFadeOut(kFadeSeconds, false);
  if (closeButton) closeButton->SetActive(false);
  current_tutorial_ = nullptr;
}

void TutorialController::OnTutorialCompleted(const TutorialCompletedEvent& event) {
  BaseTutorial* tutorial = event.Tutorial.get();
  if (!tutorial) return;
  // Copied first, so that nothing after the stop has to touch the tutorial.
  const TutorialType type = tutorial->TutorialType();
  StopTutorial(tutorial, false);
  // Stored before the queue moves on, so the next request is judged with this completion already
  // recorded.
  if (!TutorialUtils::IsCompleted(type)) TutorialUtils::SetCompleted(type);
  StartNextQueued();
}

// With no tutorial running this passes null, which StopTutorial ignores.
void TutorialController::OnCloseButtonClicked(bool assumeCompleted) { StopTutorial(CurrentTutorial(), assumeCompleted); }

// ---- background

void TutorialController::BackgroundFadeIn(int value, float duration, bool immediate) {
  engine::Image* image = background.get();
  if (!image) return;
  // A fade-out still in progress would compete for the alpha and then deactivate the image that is
  // shown here.
  engine::tween::Kill(image);
  image->gameObject()->SetActive(true);
  // The value is on a 0 to 255 scale: 51 gives an alpha of 0.2, and 300 is clamped to 1.
  const float alpha = static_cast<float>(std::clamp(value, 0, 255)) / 255.0f;
  if (immediate) {
    image->color.a = alpha;
    return;
  }
  engine::tween::FadeTo(image, alpha, duration).SetEase(engine::Ease::OutCubic);
}

void TutorialController::BackgroundFadeOut(float duration, bool immediate) {
  engine::Image* image = background.get();
  if (!image) return;
  engine::tween::Kill(image);
  if (immediate) {
    image->color.a = 0;
    image->gameObject()->SetActive(false);
    return;
  }
  // The image can be destroyed before the fade ends, so the callback holds a Ref. Until then the
  // object stays active and IsOverlayActive() remains true.
  engine::Ref<engine::Image> target(image);
  engine::tween::FadeTo(image, 0, duration).SetEase(engine::Ease::InCubic).OnComplete([target] {
    if (target) target->gameObject()->SetActive(false);
  });
}

// The dialogue gets the tap before the click assist, which is told even when no tutorial is
// running.
void TutorialController::OnBackgroundClicked() {
  if (BaseTutorial* tutorial = CurrentTutorial()) {
    const std::shared_ptr<TutorialContext>& context = tutorial->GetTutorialContext();
    if (context && context->CurrentDialogue()) context->CurrentDialogue()->SkipTypingOrAdvance();
  }
  click_assist_.OnBackgroundTap();
}

// ---- routines

engine::RoutineHandle TutorialController::RunRoutine(std::function<engine::Task<void>(engine::CancellationToken)> routine) {
  return StartRoutine(std::move(routine));
}

void TutorialController::StopRoutineSafe(engine::RoutineHandle handle) {
  // A handle of 0 stands for no routine.
  if (handle != 0) StopRoutine(handle);
}

// ---- pools and contexts

DialogueController* TutorialController::AcquireDialogue() {
  DialogueController* dialogue = dialogue_pool_.GetObject();
  if (dialogue) dialogue->Reset();
  return dialogue;
}

void TutorialController::ReleaseDialogue(DialogueController* dialogue) {
  if (!dialogue) return;
  dialogue->Reset();
  dialogue->gameObject()->SetActive(false);
}

BaseTutorialPointer* TutorialController::AcquirePointer(TutorialPointerType type) {
  switch (type) {
    case TutorialPointerType::Arrow:
      return arrow_pool_.GetObject();
    case TutorialPointerType::Hand:
      return hand_pool_.GetObject();
    case TutorialPointerType::Swipe:
      return swipe_pool_.GetObject();
    case TutorialPointerType::MoveAndClick:
      return move_and_click_pool_.GetObject();
    // None and unlisted values have no pool, so callers must accept null.
    default:
      return nullptr;
  }
}

void TutorialController::ReleasePointer(BaseTutorialPointer* pointer) {
  if (pointer) pointer->Hide();
}

std::shared_ptr<TutorialContext> TutorialController::CreateContext(BaseTutorial* tutorial, engine::RectTransform* uiRoot) {
  // The steps share the context and may hold it longer than this controller lives. Through the
  // Ref, a late acquire then gives null and a late release does nothing, where a captured this
  // would dangle.
  const engine::Ref<TutorialController> self(this);
  return std::make_shared<TutorialContext>(
      tutorial, [self] { return self ? self->AcquireDialogue() : nullptr; },
      [self](DialogueController* dialogue) {
        if (self) self->ReleaseDialogue(dialogue);
      },
      [self](TutorialPointerType type) { return self ? self->AcquirePointer(type) : nullptr; },
      [self](BaseTutorialPointer* pointer) {
        if (self) self->ReleasePointer(pointer);
      },
      uiRoot);
}

}  // namespace tovak::game
