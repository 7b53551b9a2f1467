#pragma once
// TutorialContext: what the steps of one tutorial run share: the tutorial, the service's pools of
// dialogue bubbles and pointers (borrowed and returned through it), the UI root of the run, the bubble
// the running dialogue step shows, and the cancelled flag every step watches. Made by the tutorial
// service for each start and held by the run's steps (shared); a stopped run's context stays cancelled.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace tovak::game {

class BaseTutorial;
class BaseTutorialPointer;
class DialogueController;
enum class TutorialPointerType : int32_t;

class TutorialContext {
 public:
  using AcquireDialogueFn = std::function<DialogueController*()>;
  using ReleaseDialogueFn = std::function<void(DialogueController*)>;
  using AcquirePointerFn = std::function<BaseTutorialPointer*(TutorialPointerType)>;
  using ReleasePointerFn = std::function<void(BaseTutorialPointer*)>;

  TutorialContext(BaseTutorial* tutorial, AcquireDialogueFn acquireDialogue, ReleaseDialogueFn releaseDialogue,
                  AcquirePointerFn acquirePointer, ReleasePointerFn releasePointer, engine::RectTransform* uiRoot);

  // Null once the tutorial's component is gone.
  BaseTutorial* Tutorial() const;

  // A bubble from the service's pool, handed out active and reset; null when the context has no pool.
  DialogueController* AcquireDialogue() const;
  // Resets and deactivates the bubble, which returns it to its pool; null is ignored.
  void ReleaseDialogue(DialogueController* dialogue) const;
  bool HasReleaseDialogue() const { return static_cast<bool>(release_dialogue_); }
  // A pointer of that kind from the service's pools; null for None (or without pools).
  BaseTutorialPointer* AcquirePointer(TutorialPointerType type) const;
  // Hides the pointer, which returns it to its pool; null is ignored.
  void ReleasePointer(BaseTutorialPointer* pointer) const;

  // The parent for bubbles and free pointers of this run; null when the start gave none.
  engine::RectTransform* UIRoot() const { return ui_root_.get(); }

  // The bubble the running dialogue step shows; null when none (or once it is gone).
  DialogueController* CurrentDialogue() const;
  void SetCurrentDialogue(DialogueController* dialogue);
  void ClearCurrentDialogue() { current_dialogue_ = nullptr; }

  bool IsCancelled() const { return is_cancelled_; }
  void SetIsCancelled(bool cancelled) { is_cancelled_ = cancelled; }

 private:
  engine::Ref<BaseTutorial> tutorial_;
  AcquireDialogueFn acquire_dialogue_;
  ReleaseDialogueFn release_dialogue_;
  AcquirePointerFn acquire_pointer_;
  ReleasePointerFn release_pointer_;
  engine::Ref<engine::RectTransform> ui_root_;
  engine::Ref<DialogueController> current_dialogue_;
  bool is_cancelled_ = false;
};

}  // namespace tovak::game
