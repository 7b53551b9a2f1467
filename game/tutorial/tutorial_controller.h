#pragma once
// TutorialController: the tutorial service. It decides whether a tutorial may start, starts it, dims the
// screen behind it, queues a request made while another tutorial runs, stops tutorials, records the
// completed ones ("tp") and starts the next queued one when a tutorial ends. It owns the pools of
// dialogue bubbles and pointers the running tutorials borrow, listens to taps on the dim background and
// runs the click assist. It lives on the tutorial overlay (tutorial_overlay.h builds one) and registers
// itself as ITutorialService when created.
//
// Index: the start rule and the queue; stop and completion; background fades; pools and contexts; the
// click assist.
//
// Main thread only.

#include <deque>
#include <map>
#include <memory>

#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/subscription.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/tutorial/base_tutorial.h"
#include "game/tutorial/click_assist_runner.h"
#include "game/tutorial/dialogue_controller.h"
#include "game/tutorial/tutorial_arrow_pointer.h"
#include "game/tutorial/tutorial_background_click_relay.h"
#include "game/tutorial/tutorial_events.h"
#include "game/tutorial/tutorial_hand_pointer.h"
#include "game/tutorial/tutorial_move_and_click_pointer.h"
#include "game/tutorial/tutorial_settings.h"
#include "game/tutorial/tutorial_swipe_pointer.h"

namespace tovak::game {

class TouchExpectedItem;

class TutorialController final : public TovakBehaviour, public ITutorialService {
 public:
  static constexpr int32_t kPoolInitialSize = 3;
  static constexpr int32_t kPoolMaxSize = 10;
  static constexpr float kFadeSeconds = 0.25f;

  // ---- layout data (set before the overlay is created)
  engine::Prefab<DialogueController> dialogueTemplate;
  engine::Ref<engine::Transform> dialogueParent;
  engine::Prefab<TutorialHandPointer> handPointerTemplate;
  engine::Prefab<TutorialArrowPointer> arrowPointerTemplate;
  engine::Prefab<TutorialSwipePointer> swipePointerTemplate;
  engine::Prefab<TutorialMoveAndClickPointer> moveAndClickPointerTemplate;
  engine::Ref<engine::Transform> pointerParent;
  engine::Ref<TutorialBackgroundClickRelay> backgroundClickRelay;
  engine::Ref<engine::Image> background;           // the dim image: its alpha is the dimming
  engine::Ref<engine::GameObject> closeButton;     // shown while a tutorial runs
  engine::Ref<engine::RectTransform> tutorialParentRect;
  engine::Ref<TouchExpectedItem> touchGuard;       // optional: the assist notices other presses through it
  bool closeAssumesCompleted = false;              // what a press of the close button's Button stops with

  TutorialController();
  ~TutorialController() override;

  // ---- ITutorialService
  bool Enabled() const override;
  bool IsOverlayActive() const override;
  bool IsTutorialActive() const override { return CurrentTutorial() != nullptr; }
  TutorialBackgroundClickRelay* BackgroundClickRelay() const override { return backgroundClickRelay.get(); }
  BaseTutorial* CurrentTutorial() const override { return current_tutorial_.get(); }
  void RegisterTutorial(TutorialType tutorialType, BaseTutorial* tutorial) override;
  void UnregisterTutorial(TutorialType tutorialType) override;
  bool StartTutorial(const TutorialSettings& settings, bool enqueueIfBusy = true) override;
  void StopTutorial(BaseTutorial* tutorial, bool assumedCompleted = false) override;
  void BackgroundFadeIn(int value = 180, float duration = kFadeSeconds, bool immediate = false) override;
  void BackgroundFadeOut(float duration = kFadeSeconds, bool immediate = false) override;
  engine::RoutineHandle RunRoutine(std::function<engine::Task<void>(engine::CancellationToken)> routine) override;
  void StopRoutineSafe(engine::RoutineHandle handle) override;
  void EnableClickAssist(IClickAssistProvider* provider) override { click_assist_.Enable(provider); }
  void DisableClickAssist() override { click_assist_.Disable(); }

  // ---- for the tutorials' contexts
  // A bubble from the pool, handed out active and reset; null without a template.
  DialogueController* AcquireDialogue();
  // Resets the bubble and deactivates it, which returns it to the pool.
  void ReleaseDialogue(DialogueController* dialogue);
  // A pointer of that kind from its pool; null for None, an unknown kind or a missing template.
  BaseTutorialPointer* AcquirePointer(TutorialPointerType type);
  // Hides the pointer, which returns it to its pool.
  void ReleasePointer(BaseTutorialPointer* pointer);
  std::shared_ptr<TutorialContext> CreateContext(BaseTutorial* tutorial, engine::RectTransform* uiRoot);
  // The close button's: stops the running tutorial.
  void OnCloseButtonClicked(bool assumeCompleted);

  // ---- state, for the menus and for tests
  size_t QueuedCount() const { return queue_.size(); }
  BaseTutorial* RegisteredTutorial(TutorialType tutorialType) const;
  const ClickAssistRunner& ClickAssist() const { return click_assist_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnTutorialCompleted(const TutorialCompletedEvent& event);
  void OnBackgroundClicked();
  // Takes queued requests in order until one starts or the queue is empty.
  void StartNextQueued();

  std::map<TutorialType, engine::Ref<BaseTutorial>> tutorials_;
  std::deque<TutorialSettings> queue_;
  engine::Ref<BaseTutorial> current_tutorial_;
  ObjectPool<DialogueController> dialogue_pool_;
  ObjectPool<TutorialHandPointer> hand_pool_;
  ObjectPool<TutorialArrowPointer> arrow_pool_;
  ObjectPool<TutorialSwipePointer> swipe_pool_;
  ObjectPool<TutorialMoveAndClickPointer> move_and_click_pool_;
  ClickAssistRunner click_assist_;
  engine::Subscription completed_subscription_;
  engine::Subscription background_click_subscription_;
  engine::Subscription close_button_subscription_;
};

}  // namespace tovak::game
