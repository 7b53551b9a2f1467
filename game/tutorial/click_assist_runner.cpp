/*
 * Shows a hand at the provider's hint target after a time without use, and starts waiting again
 * once the hint ends. The timer's due callback shows the hand and starts a routine that watches
 * for the end of the hint; a press reported by the touch guard sets consumed_, which that routine
 * reads to choose the next delay. Disable ends both timer and routine.
 */
#include "game/tutorial/click_assist_runner.h"

#include <vector>

#include "engine/async/awaitables.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/toggle.h"
#include "game/shell/widgets/touch_expected_item.h"
#include "game/tutorial/click_assist.h"
#include "game/tutorial/tutorial_controller.h"
#include "game/tutorial/tutorial_pointer.h"

namespace tovak::game {

ClickAssistRunner::~ClickAssistRunner() { StopWait(); }

BaseTutorialPointer* ClickAssistRunner::Pointer() const { return pointer_.get(); }

void ClickAssistRunner::Enable(IClickAssistProvider* provider) {
  // Must come before provider_ is set, because Disable sets it to null.
  Disable();
  provider_ = provider;
  HideHand();
  running_ = true;
  if (provider_) StartWait(provider_->ClickAssistConfig().InactivityDelayMs());
}

void ClickAssistRunner::Disable() {
  // Cleared before the routine is stopped, so that if the routine still runs on, its running_ test
  // keeps it from starting a new wait.
  running_ = false;
  if (hint_routine_ != 0) service_.StopRoutineSafe(std::exchange(hint_routine_, 0));
  StopWait();
  HideHand();
  provider_ = nullptr;
}

void ClickAssistRunner::OnBackgroundTap() {
  // After a press on another control the hand is already gone while the routine has yet to end.
  // The hint_routine_ test covers that gap and leaves the next wait to the routine.
  if (running_ && provider_ && !pointer_ && hint_routine_ == 0) StartWait(provider_->ClickAssistConfig().InactivityDelayMs());
}

void ClickAssistRunner::StartWait(double delayMs) {
  // A new wait replaces the old one and counts from zero: 3000 ms into a wait of 5000, a restart
  // means another full 5000.
  StopWait();
  timer_ = std::make_unique<Timer>(0, delayMs, Timer::Callback{}, [this](Timer&) { OnDue(); });
  timer_->SetElapsedInterval(delayMs);
  timer_->Start();
}

void ClickAssistRunner::StopWait() {
  if (!timer_) return;
  // NOTE: called from the timer's own due callback too; the timer allows being destroyed there.
  std::unique_ptr<Timer> timer = std::move(timer_);
  timer->Stop();
  timer->Dispose();
}

void ClickAssistRunner::OnDue() {
  if (!running_ || !provider_) return;
  StopWait();
  const game::ClickAssistConfig& config = provider_->ClickAssistConfig();
  engine::RectTransform* target = provider_->GetHintTarget();
  const bool suspended = config.SuspendWhenTutorialActive() && service_.IsTutorialActive();
  if (suspended || !target || !target->gameObject()->activeInHierarchy()) {
    // Nothing can be shown now, so the test is repeated after another plain delay; a target that
    // comes back is noticed only when that delay runs out.
    StartWait(config.InactivityDelayMs());
    return;
  }
  ShowHand(target, provider_->GetPointerArgs());
  engine::Ref<engine::RectTransform> targetRef(target);
  hint_routine_ = service_.RunRoutine(
      [this, targetRef](engine::CancellationToken token) { return HintRoutine(targetRef, std::move(token)); });
}

void ClickAssistRunner::ShowHand(engine::RectTransform* target, const PointerArgs& args) {
  if (!pointer_) {
    pointer_ = service_.AcquirePointer(TutorialPointerType::Hand);
    if (pointer_ && service_.pointerParent) pointer_->transform()->SetParent(service_.pointerParent.get(), false);
  }
  if (pointer_) pointer_->Show(target, args);
  if (TouchExpectedItem* guard = service_.touchGuard.get()) {
    // Only the target is expected, so presses elsewhere reach OnUnexpectedPress.
    guard->SetExpected(std::vector<engine::GameObject*>{target->gameObject()});
    guard->SetUnexpectedCallback([this] { OnUnexpectedPress(); });
    guard->SetEnabled(true);
  }
}

void ClickAssistRunner::HideHand() {
  if (BaseTutorialPointer* pointer = pointer_.get()) pointer->Hide();
  pointer_ = nullptr;
  if (TouchExpectedItem* guard = service_.touchGuard.get()) {
    guard->SetUnexpectedCallback({});
    guard->SetEnabled(false);
  }
}

void ClickAssistRunner::OnUnexpectedPress() {
  engine::EventSystem* events = engine::EventSystem::current();
  if (!events) return;
  engine::PointerEventData eventData;
  const engine::Vector3 mouse = engine::Input::mousePosition();
  eventData.position = engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position
                                                        : engine::Vector2{mouse.x, mouse.y};
  std::vector<engine::RaycastResult> hits;
  events->RaycastAll(eventData, hits);
  if (hits.empty() || !hits.front().gameObject) return;
  const engine::GameObject* top = hits.front().gameObject.get();
  // Only the topmost hit counts. Parents are searched because the hit may be a label or image
  // inside the control.
  const bool isControl = top->GetComponentInParent<engine::Button>(true) || top->GetComponentInParent<engine::Toggle>(true);
  if (isControl && running_) {
    // The routine is still waiting at this point; it finds the flag at its next check and adds the
    // repeat delay.
    consumed_ = true;
    HideHand();
  }
}

engine::Task<void> ClickAssistRunner::HintRoutine(engine::Ref<engine::RectTransform> target, engine::CancellationToken token) {
  // Reset when a hint starts, not when it ends, so IsConsumed keeps its answer during the
  // following wait.
  consumed_ = false;
  auto ended = engine::WaitUntil(
      [this, target] {
        return !running_ || consumed_ || service_.IsTutorialActive() || !target ||
               !target->gameObject()->activeInHierarchy();
      },
      token);
  co_await ended;
  HideHand();
  if (running_ && provider_) {
    const game::ClickAssistConfig& config = provider_->ClickAssistConfig();
    // With delays of 5000 and 10000, a press on another control gives 15000 and any other end
    // 5000.
    StartWait(consumed_ ? config.InactivityDelayMs() + config.RepeatDelayMs() : config.InactivityDelayMs());
  }
  hint_routine_ = 0;
}

}  // namespace tovak::game
