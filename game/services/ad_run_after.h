#pragma once
// RunAfter: the ads code's delayed call on the engine's real-time clock, for retries that must not block
// the main thread and must not outlive their owner.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/async/task.h"

namespace tovak::game {

// Runs `action` on the main thread `delayMs` of real time from now, unless `alive` has expired by then.
// Main thread, with the engine running.
engine::Task<void> RunAfter(int64_t delayMs, std::weak_ptr<int> alive, std::function<void()> action);

}  // namespace tovak::game
