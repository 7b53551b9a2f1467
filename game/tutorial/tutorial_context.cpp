/*
 * Lends bubbles and pointers to a run's steps by forwarding to callbacks given at construction, so
 * the steps need not know who owns the pools. The tutorial, the UI root and the current bubble are
 * held as Refs and read as null once the object is gone.
 */
#include "game/tutorial/tutorial_context.h"

#include <utility>

#include "game/tutorial/base_tutorial.h"
#include "game/tutorial/dialogue_controller.h"

namespace tovak::game {

TutorialContext::TutorialContext(BaseTutorial* tutorial, AcquireDialogueFn acquireDialogue,
                                 ReleaseDialogueFn releaseDialogue, AcquirePointerFn acquirePointer,
                                 ReleasePointerFn releasePointer, engine::RectTransform* uiRoot)
    : tutorial_(tutorial),
      acquire_dialogue_(std::move(acquireDialogue)),
      release_dialogue_(std::move(releaseDialogue)),
      acquire_pointer_(std::move(acquirePointer)),
      release_pointer_(std::move(releasePointer)),
      ui_root_(uiRoot) {}

BaseTutorial* TutorialContext::Tutorial() const { return tutorial_.get(); }

DialogueController* TutorialContext::AcquireDialogue() const {
  // Calling an empty std::function would throw, so a context built without this callback yields
  // null instead.
  return acquire_dialogue_ ? acquire_dialogue_() : nullptr;
}

void TutorialContext::ReleaseDialogue(DialogueController* dialogue) const {
  if (dialogue && release_dialogue_) release_dialogue_(dialogue);
}

BaseTutorialPointer* TutorialContext::AcquirePointer(TutorialPointerType type) const {
  return acquire_pointer_ ? acquire_pointer_(type) : nullptr;
}

void TutorialContext::ReleasePointer(BaseTutorialPointer* pointer) const {
  if (pointer && release_pointer_) release_pointer_(pointer);
}

DialogueController* TutorialContext::CurrentDialogue() const { return current_dialogue_.get(); }

// Only records which bubble is showing; borrowing and returning it are separate calls.
void TutorialContext::SetCurrentDialogue(DialogueController* dialogue) { current_dialogue_ = dialogue; }

}  // namespace tovak::game
