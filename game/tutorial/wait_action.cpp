/*
 * Suspends a tutorial's sequence until a condition holds, a time has passed or the background is
 * tapped. The condition and tap waits poll once per frame and also watch the context for
 * cancellation, so a stopped run leaves them at the next check. Their Run methods hand copies of
 * the members to a static Play, whose coroutine therefore does not depend on the action object.
 */
#include "game/tutorial/wait_action.h"

#include <cmath>

#include "engine/core/debug.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/runtime/services.h"
#include "game/tutorial/dialogue_controller.h"
#include "game/tutorial/tutorial_background_click_relay.h"

namespace tovak::game {

engine::Task<void> WaitForConditionAction::Run(std::shared_ptr<TutorialContext> context) {
  return Play(std::move(context), condition_);
}

engine::Task<void> WaitForConditionAction::Play(std::shared_ptr<TutorialContext> ctx, std::function<bool()> condition) {
  if (ctx->IsCancelled()) {
    engine::Debug::LogWarning("Tutorial cancelled");
    co_return;
  }
  // NOTE: a missing condition can never come true; it waits for the cancellation.
  while (!(condition && condition()) && !ctx->IsCancelled()) {
    auto frame = engine::NextFrame();
    co_await frame;
  }
}

engine::Task<void> WaitForSecondsAction::Run(std::shared_ptr<TutorialContext> context) {
  if (context->IsCancelled()) co_return;
  const float seconds = seconds_;
  // Negative times are clamped to 0 and the rest rounded to whole milliseconds: 1.25 s gives 1250.
  auto wait = engine::Delay(static_cast<int>(std::lround(std::max(0.0f, seconds) * 1000.0f)));
  co_await wait;
}

engine::Task<void> WaitForTapAnywhereAction::Run(std::shared_ptr<TutorialContext> context) {
  return Play(std::move(context), close_dialogue_on_tap_);
}

engine::Task<void> WaitForTapAnywhereAction::Play(std::shared_ptr<TutorialContext> ctx, bool closeDialogueOnTap) {
  if (ctx->IsCancelled()) co_return;
  engine::Ref<TutorialBackgroundClickRelay> relay = ServiceManager::Get<ITutorialService>()->BackgroundClickRelay();
  // Shared with the click handler, so the flag stays valid for as long as either side holds it.
  // Without a relay nothing sets it, and only a cancellation ends the wait.
  auto clicked = std::make_shared<bool>(false);
  engine::Subscription listening;
  if (relay) listening = relay->Clicked.Subscribe([clicked] { *clicked = true; });
  while (!*clicked && !ctx->IsCancelled()) {
    auto frame = engine::NextFrame();
    co_await frame;
  }
  // Stops listening before the dialogue is closed, so this step hears no further taps.
  listening.Reset();
  if (!ctx->IsCancelled() && closeDialogueOnTap)
    if (DialogueController* dialogue = ctx->CurrentDialogue()) dialogue->CloseImmediately();
}

}  // namespace tovak::game
