#pragma once
// BaseDistributorModel: the base of the game models that draw an outcome from a weighted table through a
// sampler of pre-drawn batches (RandomDistribution). The sampler is built once, on first need.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/foundation/sampling/random_distribution.h"

namespace tovak::game {

class BaseDistributorModel {
 public:
  virtual ~BaseDistributorModel() = default;

  // The outcome weights; not in the JSON (each model derives them from its own members).
  virtual std::vector<float> Probabilities() const = 0;
  // The size of one pre-drawn batch.
  virtual int32_t SampleCount() const { return 100000; }

  // Builds the sampler from Probabilities and SampleCount when there is none yet; later calls do nothing.
  // Main thread only (the models are shared read-only otherwise).
  void CreateDistributor();
  // nullptr until CreateDistributor. A copy of the model shares its sampler.
  RandomDistribution* Distributor() const { return distributor_.get(); }

 protected:
  BaseDistributorModel() = default;
  BaseDistributorModel(const BaseDistributorModel&) = default;
  BaseDistributorModel& operator=(const BaseDistributorModel&) = default;
  BaseDistributorModel(BaseDistributorModel&&) = default;
  BaseDistributorModel& operator=(BaseDistributorModel&&) = default;

 private:
  std::shared_ptr<RandomDistribution> distributor_;
};

}  // namespace tovak::game
