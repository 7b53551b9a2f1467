/*
 * Creates the model's sampler from its weights on first call; weights changed afterwards do not
 * reach it.
 */
#include "game/account/base_distributor_model.h"

#include "game/foundation/sampling/cached_random_distribution.h"

namespace tovak::game {

void BaseDistributorModel::CreateDistributor() {
  if (distributor_) return;
  distributor_ = DistributorCreation::CreateRandomDistribution(Probabilities(), SampleCount());
}

}  // namespace tovak::game
