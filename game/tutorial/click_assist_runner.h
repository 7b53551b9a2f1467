#pragma once
// ClickAssistRunner: the tutorial service's click assist, for one provider at a time. States: off (no
// provider) -> waiting (inactivity timer) -> hinting (hand shown, hint routine waiting) -> waiting again
// (longer after the player pressed another control) ... -> off. Owned by the service, whose hand pool,
// pointer parent, touch guard and routines it uses. Main thread only.

#include <functional>
#include <memory>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/runtime/timer.h"

namespace tovak::game {

class BaseTutorialPointer;
class IClickAssistProvider;
class PointerArgs;
class TutorialController;

class ClickAssistRunner {
 public:
  explicit ClickAssistRunner(TutorialController& service) : service_(service) {}
  ~ClickAssistRunner();
  ClickAssistRunner(const ClickAssistRunner&) = delete;
  ClickAssistRunner& operator=(const ClickAssistRunner&) = delete;

  // Disables first, then waits the provider's inactivity delay. The provider must stay alive until the
  // assist is disabled or enabled with another.
  void Enable(IClickAssistProvider* provider);
  void Disable();
  // A tap on the dim background: restarts the wait while the assist waits (no hand shown).
  void OnBackgroundTap();

  bool IsRunning() const { return running_; }
  bool IsWaiting() const { return timer_ != nullptr; }
  bool IsConsumed() const { return consumed_; }
  // The hand shown, or null.
  BaseTutorialPointer* Pointer() const;
  IClickAssistProvider* Provider() const { return provider_; }

 private:
  void StartWait(double delayMs);
  void StopWait();
  void OnDue();
  void ShowHand(engine::RectTransform* target, const PointerArgs& args);
  void HideHand();
  void OnUnexpectedPress();
  engine::Task<void> HintRoutine(engine::Ref<engine::RectTransform> target, engine::CancellationToken token);

  TutorialController& service_;
  IClickAssistProvider* provider_ = nullptr;
  bool running_ = false;
  bool consumed_ = false;
  engine::Ref<BaseTutorialPointer> pointer_;
  std::unique_ptr<Timer> timer_;
  engine::RoutineHandle hint_routine_ = 0;
};

}  // namespace tovak::game
