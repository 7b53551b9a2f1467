#include "game/account/timed_feature_models.h"

#include "game/foundation/text/checked_math.h"

namespace tovak::game {

bool CanOfferTimedFeature(const ITimedFeatureModel& model, int32_t totalPlayCount, std::optional<int64_t> lastUseMs,
                          int64_t nowMs) {
  if (!model.Enabled()) return false;
  if (!model.ShowButtonAlways() && totalPlayCount < model.PlayCountThreshold()) return false;
  if (!lastUseMs) return true;
  // NOTE: a huge configured interval holds the cool-down for ever rather than wrapping into the past.
  const std::optional<int64_t> readyAt = CheckedAdd(*lastUseMs, model.IntervalMs());
  if (!readyAt) return model.IntervalMs() < 0;
  return *readyAt < nowMs;
}

}  // namespace tovak::game
