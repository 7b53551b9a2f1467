/*
 * Waits in a coroutine, whose frame keeps its own copy of the action until the delay ends.
 */
#include "game/services/ads/ad_run_after.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/async/awaitables.h"

namespace tovak::game {

engine::Task<void> RunAfter(int64_t delayMs, std::function<void()> action) {
  // Clamped before narrowing to int: -5 becomes 0, and 3000000000 becomes 2147483647 instead of
  // wrapping.
  const int64_t clamped = std::clamp<int64_t>(delayMs, 0, std::numeric_limits<int32_t>::max());
  auto wait = engine::Delay(static_cast<int>(clamped), engine::DelayType::Realtime);
  co_await wait;
  action();
}

}  // namespace tovak::game
