#pragma once
// RunAfter: the ads code's delayed call on the engine's real-time clock, for retries that must not block
// the main thread; the caller owns the task (`RunAfter(ms, action).ForgetOwnedBy(tasks_)`), so that the
// action never runs once its owner is gone.

#include <cstdint>
#include <functional>

#include "engine/async/task.h"

namespace tovak::game {

// Runs `action` on the main thread `delayMs` of real time from now. Main thread, with the engine running.
engine::Task<void> RunAfter(int64_t delayMs, std::function<void()> action);

}  // namespace tovak::game
