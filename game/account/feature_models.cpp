/*
 * Derives values from parsed configuration: a level's reward times its ad multiplier, saturating,
 * and a memory limit check that includes equality.
 */
#include "game/account/feature_models.h"

#include "engine/core/application.h"
#include "game/foundation/text/checked_math.h"

namespace tovak::game {

ProductItem UserLevelModel::AdReward() const {
  return ProductItem(Reward.ProductType(), SaturatingMultiply(Reward.Value(), AdMultiplier));
}

bool AdsLowDeviceModel::IsDeviceLowEnd() const { return MaxRamMB >= engine::SystemInfo::systemMemorySize(); }

}  // namespace tovak::game
