#include "game/tutorial/dialogue_action.h"

#include "engine/async/awaitables.h"
#include "engine/core/game_object.h"
#include "game/tutorial/dialogue_controller.h"
#include "game/tutorial/tutorial_context.h"

namespace tovak::game {

engine::Task<void> AdvanceDialogueAction::Run(std::shared_ptr<TutorialContext> context) {
  if (!context->IsCancelled())
    if (DialogueController* dialogue = context->CurrentDialogue()) dialogue->SkipTypingOrAdvance();
  co_return;
}

engine::Task<void> ShowDialogueAction::Run(std::shared_ptr<TutorialContext> context) {
  return Play(std::move(context), entries_, Placement{screen_pos_, world_ref_, preset_, offset_},
              wait_for_completion_);
}

engine::Task<void> ShowDialogueAction::Play(std::shared_ptr<TutorialContext> ctx, std::vector<DialogueEntry> entries,
                                            Placement placement, bool waitForCompletion) {
  if (ctx->IsCancelled()) co_return;
  engine::Ref<DialogueController> bubble = ctx->AcquireDialogue();
  if (!bubble) co_return;
  ctx->SetCurrentDialogue(bubble.get());
  if (engine::RectTransform* root = ctx->UIRoot()) bubble->gameObject()->SetParent(root->gameObject(), false);

  // Returns the bubble once, and forgets it as the run's bubble when it still is.
  auto giveBack = [ctx, bubble, given = std::make_shared<bool>(false)] {
    if (*given) return;
    *given = true;
    if (bubble) ctx->ReleaseDialogue(bubble.get());
    if (ctx->CurrentDialogue() == bubble.get()) ctx->ClearCurrentDialogue();
  };
  // NOTE: listen before playing: an empty entry list completes inside PlaySequence.
  auto completed = std::make_shared<bool>(false);
  engine::Subscription listening;
  if (waitForCompletion) {
    listening = bubble->SequenceCompleted.Subscribe([completed] { *completed = true; });
  } else {
    // The bubble stays up after this step: the handler holds its own subscription, so it lives in the
    // bubble until the release resets the bubble, which drops it with its other handlers.
    auto holder = std::make_shared<engine::Subscription>();
    *holder = bubble->SequenceCompleted.Subscribe([giveBack, holder] { giveBack(); });
  }

  if (placement.preset) {
    bubble->ApplyAnchorPreset(*placement.preset, placement.offset);
    bubble->PlaySequence(std::move(entries));
  } else {
    bubble->PlaySequence(std::move(entries), placement.screenPos, placement.worldRef.get());
  }

  if (!waitForCompletion) co_return;
  while (!*completed && !ctx->IsCancelled()) {
    auto frame = engine::NextFrame();
    co_await frame;
  }
  listening.Reset();
  giveBack();
}

}  // namespace tovak::game
