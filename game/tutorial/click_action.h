#pragma once
// The click steps: WaitForClickAction (one target) and WaitForClicksAction (several, in order or all at
// once), and BaseClickAction, their shared operations: highlighting a target, pointing at it, hearing its
// first click (its button, or a OneShotClickCatcher) and waiting for the click, the target's
// disappearance or the run's cancellation, checked once per frame.
//
// NOTE: a step's routine outlives the step object when the tutorial is stopped (the step routine drops
// the step at once, the step's own routine ends at its next check), so routines take copies of what they
// use, never the step. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "game/tutorial/pointer_args.h"
#include "game/tutorial/tutorial_action.h"

namespace tovak::game {

class BaseTutorialPointer;
class TutorialContext;

enum class TutorialClickMode : int32_t { InOrder = 0, AnyOrder = 1 };

struct ClickableTargetModel {
  explicit ClickableTargetModel(engine::GameObject* target, PointerArgsPtr pointer = nullptr, bool highlight = true)
      : Target(target), Pointer(std::move(pointer)), Highlight(highlight) {}
  engine::Ref<engine::GameObject> Target;
  PointerArgsPtr Pointer;  // null: no pointer
  bool Highlight = true;
};

// One target of an any-order click step.
struct TutorialItemState {
  explicit TutorialItemState(engine::GameObject* target) : Target(target) {}
  engine::Ref<engine::GameObject> Target;
  std::function<bool()> IsClicked;
  std::function<void()> Cleanup;  // undoes the click attachment; may be empty
  bool ForcedDone = false;        // the target went away and counts as done for good
};

class BaseClickAction : public ITutorialAction {
 public:
  struct ClickAttachment {
    std::function<bool()> isClicked;
    std::function<void()> cleanup;  // empty when there was no target
  };

  static void ApplyHighlight(const TutorialContext& ctx, engine::GameObject* target, bool highlight);
  // Shows the tutorial's shared pointer (null returned), or borrows one under the run's UI root and
  // returns it; null as well for no arguments, kind None, no target or no rect to point at.
  static BaseTutorialPointer* ShowPointer(const TutorialContext& ctx, engine::GameObject* target,
                                          const PointerArgsPtr& args, bool useSharedPointer);
  static void ReleasePointerIfAny(const TutorialContext& ctx, BaseTutorialPointer* pointer);
  static void ClearPointer(const TutorialContext& ctx);
  static void ClearHighlightIfNeeded(const TutorialContext& ctx, engine::GameObject* target, bool autoClear);
  // Hears the target's first click: its first button (inactive ones included) when that is interactable,
  // else a click catcher added to it. onClicked runs once, at the click.
  static ClickAttachment AttachClick(engine::GameObject* target, std::function<void()> onClicked);
  // Ends at the first per-frame check that finds the run cancelled, the click made, or the target invalid.
  static engine::Task<void> WaitUntilClickedOrCancelled(std::function<bool()> clickedPredicate,
                                                        std::shared_ptr<TutorialContext> ctx,
                                                        std::function<bool()> targetInvalid = {});
  // The rect a pointer at the target points at: its first active, enabled, interactable button's, else
  // its own; null without either.
  static engine::RectTransform* PointerTargetRect(engine::GameObject* target);
};

class WaitForClickAction : public BaseClickAction {
 public:
  explicit WaitForClickAction(engine::GameObject* target, bool autoHighlight = true, PointerArgsPtr pointerArgs = nullptr,
                              bool autoClearHighlight = true)
      : target_(target),
        auto_highlight_(autoHighlight),
        pointer_args_(std::move(pointerArgs)),
        auto_clear_highlight_(autoClearHighlight) {}

  engine::Task<void> Run(std::shared_ptr<TutorialContext> context) override;

 private:
  static engine::Task<void> Play(std::shared_ptr<TutorialContext> ctx, engine::Ref<engine::GameObject> target,
                                 bool autoHighlight, PointerArgsPtr pointerArgs, bool autoClearHighlight);

  engine::Ref<engine::GameObject> target_;
  bool auto_highlight_;
  PointerArgsPtr pointer_args_;
  bool auto_clear_highlight_;
};

class WaitForClicksAction : public BaseClickAction {
 public:
  WaitForClicksAction(std::vector<ClickableTargetModel> targets, TutorialClickMode clickMode,
                      bool advanceOnEachClick = false, bool autoClearHighlight = true)
      : targets_(std::move(targets)),
        click_mode_(clickMode),
        advance_on_each_click_(advanceOnEachClick),
        auto_clear_highlight_(autoClearHighlight) {}

  engine::Task<void> Run(std::shared_ptr<TutorialContext> context) override;

 private:
  static engine::Task<void> PlayInOrder(std::shared_ptr<TutorialContext> ctx, std::vector<ClickableTargetModel> targets,
                                        bool advanceOnEachClick, bool autoClearHighlight);
  static engine::Task<void> PlayAnyOrder(std::shared_ptr<TutorialContext> ctx,
                                         std::vector<ClickableTargetModel> targets, bool advanceOnEachClick,
                                         bool autoClearHighlight);

  std::vector<ClickableTargetModel> targets_;
  TutorialClickMode click_mode_;
  bool advance_on_each_click_;
  bool auto_clear_highlight_;
};

}  // namespace tovak::game
