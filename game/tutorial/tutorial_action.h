#pragma once
// ITutorialAction: one step of a tutorial; TutorialActionSequence: the steps of one run, produced one at
// a time on demand.
//
// A tutorial's Build() is a coroutine that yields its steps:
//
//   TutorialActionSequence Build() override {
//     ApplyHighlight(playButton);                 // runs when the first step is asked for
//     co_yield std::make_unique<WaitForClickAction>(playButton);
//     HideDescription();                          // runs after that step has ended
//   }
//
// The code between two co_yields runs only when the step routine asks for the next step, that is after
// the previous step has ended. Destroying the sequence unwinds Build()'s frame, so RAII clean-up that
// is pending inside it runs then. Main thread only.

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

#include "engine/async/task.h"

namespace tovak::game {

class TutorialContext;

class ITutorialAction {
 public:
  virtual ~ITutorialAction() = default;
  // The step's routine: starts at once and ends by itself; every wait is checked once per frame and
  // watches context->IsCancelled(). The context is shared by every step of the run.
  virtual engine::Task<void> Run(std::shared_ptr<TutorialContext> context) = 0;
};

class [[nodiscard]] TutorialActionSequence {
 public:
  struct promise_type {
    std::unique_ptr<ITutorialAction> current;
    std::exception_ptr error;

    TutorialActionSequence get_return_object() {
      return TutorialActionSequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    // Nothing of Build() runs before the first step is asked for.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(std::unique_ptr<ITutorialAction> action) noexcept {
      current = std::move(action);
      return {};
    }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  TutorialActionSequence() = default;
  TutorialActionSequence(TutorialActionSequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  TutorialActionSequence& operator=(TutorialActionSequence&& other) noexcept {
    if (this != &other) {
      Release();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  TutorialActionSequence(const TutorialActionSequence&) = delete;
  TutorialActionSequence& operator=(const TutorialActionSequence&) = delete;
  ~TutorialActionSequence() { Release(); }

  // Runs the tutorial's code up to its next step and hands that step over (a null step yielded is passed
  // over); null when the sequence has ended (or was never made). Rethrows what the tutorial's code threw.
  // Not from inside Build() itself.
  std::unique_ptr<ITutorialAction> Next() {
    while (handle_ && !handle_.done()) {
      handle_.resume();
      if (handle_.promise().error) std::rethrow_exception(std::exchange(handle_.promise().error, nullptr));
      if (!handle_.done() && handle_.promise().current) return std::move(handle_.promise().current);
    }
    return nullptr;
  }
  bool Done() const { return !handle_ || handle_.done(); }

  // Unwinds Build()'s frame now (its pending destructors run); the sequence then yields nothing.
  void Release() {
    if (handle_) std::exchange(handle_, {}).destroy();
  }

 private:
  explicit TutorialActionSequence(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace tovak::game
