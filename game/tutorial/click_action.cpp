/*
 * Runs the tutorial steps that wait for the player to click one target or several. A step marks
 * and points at its target, attaches a click listener, then checks once per frame until the click
 * is made, the target is gone or the run is cancelled, and finally takes its listeners and
 * highlights away again. The listener and the waiting routine meet only in a shared flag: the
 * click sets it at once, the routine reads it at its next check. Anything done inside the click
 * callback therefore happens before the teardown that follows the wait.
 */
#include "game/tutorial/click_action.h"

#include "engine/async/awaitables.h"
#include "engine/ui/button.h"
#include "game/tutorial/base_tutorial.h"
#include "game/tutorial/dialogue_controller.h"
#include "game/tutorial/one_shot_click_catcher.h"
#include "game/tutorial/tutorial_context.h"
#include "game/tutorial/tutorial_pointer.h"

namespace tovak::game {

namespace {

// The null test comes first, since a destroyed target can't be asked whether it is active. A
// target that still exists but is hidden, itself or through a parent, counts as gone too.
bool IsGone(const engine::Ref<engine::GameObject>& target) { return !target || !target->activeInHierarchy(); }

void AdvanceCurrentDialogue(const TutorialContext& ctx) {
  if (DialogueController* dialogue = ctx.CurrentDialogue()) dialogue->SkipTypingOrAdvance();
}

void CloseCurrentDialogue(const TutorialContext& ctx) {
  if (DialogueController* dialogue = ctx.CurrentDialogue()) dialogue->CloseImmediately();
}

}  // namespace

// ---- BaseClickAction

void BaseClickAction::ApplyHighlight(const TutorialContext& ctx, engine::GameObject* target, bool highlight) {
  // A false highlight leaves the target as it is and does not remove an existing highlight;
  // removal goes through ClearHighlightIfNeeded.
  if (!highlight || !target) return;
  if (BaseTutorial* tutorial = ctx.Tutorial()) tutorial->ApplyHighlight(target, true);
}

engine::RectTransform* BaseClickAction::PointerTargetRect(engine::GameObject* target) {
  if (!target) return nullptr;
  // Inactive buttons are left out here, while AttachClick includes them, so the rect pointed at
  // and the button listened to can belong to different objects. Only the first button found is
  // considered: if it is not interactable, no further one is tried and the target's own rect is
  // used.
  auto* button = target->GetComponentInChildren<engine::Button>(false);
  if (button && button->isActiveAndEnabled() && button->interactable)
    if (auto* rect = dynamic_cast<engine::RectTransform*>(button->transform())) return rect;
  return dynamic_cast<engine::RectTransform*>(target->transform());
}

BaseTutorialPointer* BaseClickAction::ShowPointer(const TutorialContext& ctx, engine::GameObject* target,
                                                  const PointerArgsPtr& args, bool useSharedPointer) {
  if (!args || args->PointerType() == TutorialPointerType::None || !target) return nullptr;
  engine::RectTransform* rect = PointerTargetRect(target);
  if (!rect) return nullptr;
  if (useSharedPointer) {
    // The shared pointer stays with the tutorial and is taken down through ClearPointer. The null
    // returned below tells the caller that it holds nothing to release.
    if (BaseTutorial* tutorial = ctx.Tutorial()) tutorial->ShowPointer(rect, *args);
    return nullptr;
  }
  BaseTutorialPointer* pointer = ctx.AcquirePointer(args->PointerType());
  if (!pointer) return nullptr;
  // The borrowed pointer gets its parent before Show, so that it is shown in its final place in
  // the hierarchy. From here on the caller owns the loan and has to hand it back with
  // ReleasePointerIfAny.
  if (engine::RectTransform* root = ctx.UIRoot()) pointer->gameObject()->SetParent(root->gameObject(), false);
  pointer->Show(rect, *args);
  return pointer;
}

void BaseClickAction::ReleasePointerIfAny(const TutorialContext& ctx, BaseTutorialPointer* pointer) {
  if (pointer) ctx.ReleasePointer(pointer);
}

void BaseClickAction::ClearPointer(const TutorialContext& ctx) {
  if (BaseTutorial* tutorial = ctx.Tutorial()) tutorial->ClearPointer();
}

void BaseClickAction::ClearHighlightIfNeeded(const TutorialContext& ctx, engine::GameObject* target, bool autoClear) {
  if (!autoClear || !target) return;
  if (BaseTutorial* tutorial = ctx.Tutorial()) tutorial->ClearHighlight(target);
}

BaseClickAction::ClickAttachment BaseClickAction::AttachClick(engine::GameObject* target,
                                                              std::function<void()> onClicked) {
  // The flag is on the heap because it outlives this call: both the listener and isClicked keep it
  // alive.
  auto clicked = std::make_shared<bool>(false);
  ClickAttachment attachment;
  attachment.isClicked = [clicked] { return *clicked; };
  // Without a target isClicked stays false for good and cleanup stays empty, so callers test
  // cleanup before calling it; invoking an empty std::function throws.
  if (!target) return attachment;
  auto once = [clicked, onClicked = std::move(onClicked)] {
    // The listener stays attached until the routine's cleanup, which can be a frame after the
    // click, so a second click may still arrive and is dropped here. The flag is set before
    // onClicked runs, so a click raised from within onClicked is dropped as well.
    if (*clicked) return;
    *clicked = true;
    if (onClicked) onClicked();
  };
  auto* button = target->GetComponentInChildren<engine::Button>(true);
  if (button && button->interactable) {
    // Copies of cleanup share this one subscription, so resetting it through one of them ends it
    // for all.
    auto subscription = std::make_shared<engine::Subscription>(button->onClick.Subscribe(once));
    attachment.cleanup = [subscription] { subscription->Reset(); };
    return attachment;
  }
  // With no button, or a first button that is not interactable, the click is caught on the target
  // object itself.
  auto* catcher = target->AddComponent<OneShotClickCatcher>();
  catcher->Init(once);
  // Held as a Ref because the catcher sits on the target and goes with it; cleanup then finds it
  // empty and has nothing to destroy.
  engine::Ref<OneShotClickCatcher> catcherRef(catcher);
  attachment.cleanup = [catcherRef] {
    if (catcherRef) engine::Object::Destroy(catcherRef.get());
  };
  return attachment;
}

engine::Task<void> BaseClickAction::WaitUntilClickedOrCancelled(std::function<bool()> clickedPredicate,
                                                                std::shared_ptr<TutorialContext> ctx,
                                                                std::function<bool()> targetInvalid) {
  // The first check comes before any frame is awaited, so a condition that already holds ends the
  // wait at once. The caller is not told which condition ended it and must test for cancellation
  // itself where that matters, as PlayInOrder does.
  while (true) {
    if (ctx->IsCancelled()) co_return;
    if (clickedPredicate && clickedPredicate()) co_return;
    if (targetInvalid && targetInvalid()) co_return;
    auto frame = engine::NextFrame();
    co_await frame;
  }
}

// ---- WaitForClickAction

engine::Task<void> WaitForClickAction::Run(std::shared_ptr<TutorialContext> context) {
  return Play(std::move(context), target_, auto_highlight_, pointer_args_, auto_clear_highlight_);
}

engine::Task<void> WaitForClickAction::Play(std::shared_ptr<TutorialContext> ctx, engine::Ref<engine::GameObject> target,
                                            bool autoHighlight, PointerArgsPtr pointerArgs, bool autoClearHighlight) {
  // Ending here leaves the current dialogue open; it is closed only once the step has really
  // begun.
  if (ctx->IsCancelled() || !target) co_return;
  ApplyHighlight(*ctx, target.get(), autoHighlight);
  ShowPointer(*ctx, target.get(), pointerArgs, true);
  // The pointer goes at the click itself; the rest follows at the next check.
  ClickAttachment click = AttachClick(target.get(), [ctx] { ClearPointer(*ctx); });
  auto wait = WaitUntilClickedOrCancelled(click.isClicked, ctx, [target] { return IsGone(target); });
  co_await wait;
  if (click.cleanup) click.cleanup();
  ClearHighlightIfNeeded(*ctx, target.get(), autoClearHighlight);
  // Reached however the wait ended, so the dialogue also closes when the target went away or the
  // run was cancelled.
  CloseCurrentDialogue(*ctx);
}

// ---- WaitForClicksAction

engine::Task<void> WaitForClicksAction::Run(std::shared_ptr<TutorialContext> context) {
  // Every mode other than AnyOrder plays in order.
  if (click_mode_ == TutorialClickMode::AnyOrder)
    return PlayAnyOrder(std::move(context), targets_, advance_on_each_click_, auto_clear_highlight_);
  return PlayInOrder(std::move(context), targets_, advance_on_each_click_, auto_clear_highlight_);
}

engine::Task<void> WaitForClicksAction::PlayInOrder(std::shared_ptr<TutorialContext> ctx,
                                                    std::vector<ClickableTargetModel> targets,
                                                    bool advanceOnEachClick, bool autoClearHighlight) {
  if (ctx->IsCancelled() || targets.empty()) co_return;
  // The references stay valid across the awaits because targets is a by-value parameter, kept in
  // the coroutine's own frame.
  for (const ClickableTargetModel& model : targets) {
    engine::Ref<engine::GameObject> target = model.Target;
    if (!target) continue;  // gone before its turn
    ApplyHighlight(*ctx, target.get(), model.Highlight);
    ShowPointer(*ctx, target.get(), model.Pointer, true);
    ClickAttachment click = AttachClick(target.get(), [ctx] { ClearPointer(*ctx); });
    auto wait = WaitUntilClickedOrCancelled(click.isClicked, ctx, [target] { return IsGone(target); });
    co_await wait;
    if (click.cleanup) click.cleanup();
    ClearHighlightIfNeeded(*ctx, target.get(), autoClearHighlight);
    // A cancelled run must not move the dialogue, but a target that vanished does advance it just
    // as a click would. With targets A, B and C, where B is merely hidden, B's wait ends at its
    // first check and the dialogue advances three times; if B had been destroyed before its turn,
    // it would be skipped and the dialogue would advance twice.
    if (ctx->IsCancelled()) co_return;
    if (advanceOnEachClick) AdvanceCurrentDialogue(*ctx);
  }
}

// Sets up all targets at once, then checks all of them every frame until each is clicked or gone,
// and tears everything down together. Pointers are borrowed one per target, since the shared
// pointer could not mark several at a time.
engine::Task<void> WaitForClicksAction::PlayAnyOrder(std::shared_ptr<TutorialContext> ctx,
                                                     std::vector<ClickableTargetModel> targets,
                                                     bool advanceOnEachClick, bool autoClearHighlight) {
  if (ctx->IsCancelled() || targets.empty()) co_return;
  // Each target's own pointer, returned at its click (or at the end).
  auto pointers = std::make_shared<std::vector<engine::Ref<BaseTutorialPointer>>>();
  std::vector<TutorialItemState> states;
  for (const ClickableTargetModel& model : targets) {
    // A missing target gets an entry in neither list, which keeps states and pointers the same
    // length.
    if (!model.Target) continue;
    engine::GameObject* target = model.Target.get();
    ApplyHighlight(*ctx, target, model.Highlight);
    BaseTutorialPointer* pointer = ShowPointer(*ctx, target, model.Pointer, false);
    if (pointer)
      if (BaseTutorial* tutorial = ctx->Tutorial()) tutorial->RegisterPointer(pointer);
    // The slot number is taken before the push, and a null pointer is pushed too, so pointers[i]
    // belongs to states[i]. For A with a pointer, B without and C with one, the list is A's, null,
    // C's, and C's index is 2.
    const size_t index = pointers->size();
    pointers->push_back(pointer);
    TutorialItemState state(target);
    ClickAttachment click = AttachClick(target, [ctx, pointers, index, advanceOnEachClick] {
      // The slot is emptied after the release, so the teardown below does not return the same
      // pointer a second time.
      if (BaseTutorialPointer* own = (*pointers)[index].get()) ReleasePointerIfAny(*ctx, own);
      (*pointers)[index] = nullptr;
      // The dialogue advances inside the click itself, so unlike in PlayInOrder a target that
      // vanishes does not advance it. The cancellation test is needed because a click can arrive
      // after the run is cancelled but before the routine's next check.
      if (advanceOnEachClick && !ctx->IsCancelled()) AdvanceCurrentDialogue(*ctx);
    });
    state.IsClicked = click.isClicked;
    state.Cleanup = click.cleanup;
    states.push_back(std::move(state));
  }

  while (!ctx->IsCancelled()) {
    bool allDone = true;
    // The loop goes on past the first unfinished target, because a later one that is hidden only
    // during this frame must still be marked as done. With no entries at all, allDone stays true
    // and the step ends without waiting.
    for (TutorialItemState& state : states) {
      if (!state.ForcedDone && IsGone(state.Target)) state.ForcedDone = true;
      if (!state.ForcedDone && !state.IsClicked()) allDone = false;
    }
    if (allDone) break;
    auto frame = engine::NextFrame();
    co_await frame;
  }

  for (size_t i = 0; i < states.size(); ++i) {
    // Listeners go first, so that no click callback runs against slots that are being emptied.
    if (states[i].Cleanup) states[i].Cleanup();
    if (BaseTutorialPointer* own = (*pointers)[i].get()) ReleasePointerIfAny(*ctx, own);
    (*pointers)[i] = nullptr;
    // A clicked target keeps its highlight until the whole step ends; nothing is cleared at the
    // click.
    ClearHighlightIfNeeded(*ctx, states[i].Target.get(), autoClearHighlight);
  }
  for (auto& pointer : *pointers)
    if (pointer) ReleasePointerIfAny(*ctx, pointer.get());
  pointers->clear();
}

}  // namespace tovak::game
