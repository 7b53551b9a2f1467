#include "game/account/timed_feature_models.h"

namespace tovak::game {

bool CanOfferTimedFeature(const ITimedFeatureModel& model, int32_t totalPlayCount, std::optional<int64_t> lastUseMs,
                          int64_t nowMs) {
  if (!model.Enabled()) return false;
  if (!model.ShowButtonAlways() && totalPlayCount < model.PlayCountThreshold()) return false;
  if (!lastUseMs) return true;
  int64_t readyAt = 0;
  // NOTE: a huge configured interval holds the cool-down for ever rather than wrapping into the past.
  if (__builtin_add_overflow(*lastUseMs, model.IntervalMs(), &readyAt)) return model.IntervalMs() < 0;
  return readyAt < nowMs;
}

}  // namespace tovak::game
