#pragma once
// The waiting steps: for a condition, for a time, for a tap on the dim background, and for a bus event.
// Each checks once per frame and ends when the run is cancelled (except the time, which always runs
// out). Main thread only; see click_action.h for why routines copy what they use.

#include <functional>
#include <memory>

#include "engine/async/awaitables.h"
#include "engine/async/task.h"
#include "engine/core/subscription.h"
#include "game/foundation/events/event_bus.h"
#include "game/tutorial/tutorial_action.h"
#include "game/tutorial/tutorial_context.h"

namespace tovak::game {

class WaitForConditionAction : public ITutorialAction {
 public:
  explicit WaitForConditionAction(std::function<bool()> condition) : condition_(std::move(condition)) {}
  // Run after a stop: logs the warning "Tutorial cancelled" and ends.
  engine::Task<void> Run(std::shared_ptr<TutorialContext> context) override;

 private:
  static engine::Task<void> Play(std::shared_ptr<TutorialContext> ctx, std::function<bool()> condition);
  std::function<bool()> condition_;
};

class WaitForSecondsAction : public ITutorialAction {
 public:
  explicit WaitForSecondsAction(float seconds) : seconds_(seconds) {}
  // Scaled game time; a cancellation during the wait does not shorten it.
  engine::Task<void> Run(std::shared_ptr<TutorialContext> context) override;

 private:
  float seconds_;
};

class WaitForTapAnywhereAction : public ITutorialAction {
 public:
  explicit WaitForTapAnywhereAction(bool closeDialogueOnTap = true) : close_dialogue_on_tap_(closeDialogueOnTap) {}
  // Listens to the service's background relay after the service itself (which advances the bubble first).
  engine::Task<void> Run(std::shared_ptr<TutorialContext> context) override;

 private:
  static engine::Task<void> Play(std::shared_ptr<TutorialContext> ctx, bool closeDialogueOnTap);
  bool close_dialogue_on_tap_;
};

// Ends at the first TEvent on the bus that passes the predicate (every one without a predicate).
template <class TEvent>
class WaitForEventAction : public ITutorialAction {
 public:
  explicit WaitForEventAction(std::function<bool(const TEvent&)> predicate = nullptr)
      : predicate_(std::move(predicate)) {}

  engine::Task<void> Run(std::shared_ptr<TutorialContext> context) override { return Play(std::move(context), predicate_); }

 private:
  static engine::Task<void> Play(std::shared_ptr<TutorialContext> ctx, std::function<bool(const TEvent&)> predicate) {
    if (ctx->IsCancelled()) co_return;
    auto received = std::make_shared<bool>(false);
    engine::Subscription subscription =
        EventBus::Instance().Get<TEvent>().Subscribe(EventHandler<TEvent>([received, predicate](const TEvent& e) {
          if (!predicate || predicate(e)) *received = true;
        }));
    while (!*received && !ctx->IsCancelled()) {
      auto frame = engine::NextFrame();
      co_await frame;
    }
    subscription.Reset();
  }

  std::function<bool(const TEvent&)> predicate_;
};

}  // namespace tovak::game
