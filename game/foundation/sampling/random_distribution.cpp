/*
 * Draws weighted random values in batches: a batch is filled in one go from cumulative
 * probabilities, and GetValue then hands it out position by position until it ends. Uniform
 * numbers come from a generator the sampler owns or from an injected source. A batch can also be
 * resumed from outside or dropped, and its memory is kept for the next one.
 */
#include "game/foundation/sampling/random_distribution.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <stdexcept>

#include "engine/core/random.h"

namespace tovak::game {

namespace {
UniformSource DrawFrom(std::shared_ptr<std::mt19937_64> engine) {
  // Keeps the top 53 bits and scales them by 2^-53, so the result is at least 0 and below 1. The
  // closure shares the engine, so reseeding it elsewhere takes effect here.
  return [engine = std::move(engine)] { return static_cast<double>((*engine)() >> 11) * 0x1.0p-53; };
}
}  // namespace

UniformSource MakeSeededUniformSource(uint64_t seed) { return DrawFrom(std::make_shared<std::mt19937_64>(seed)); }

UniformSource MakeUniformSource() { return MakeSeededUniformSource(engine::Random::NextU64()); }

// With no values and no probabilities, each draw gives 0.
RandomDistribution::RandomDistribution() : RandomDistribution({}, {}, 1000) {}

// Checks nothing; unequal lengths or a size below 1 throw when GetValue first needs a new batch.
RandomDistribution::RandomDistribution(std::vector<int32_t> data, std::vector<float> probabilities, int32_t numberOfSamples)
    : own_engine_(std::make_shared<std::mt19937_64>(engine::Random::NextU64())),
      data_(std::move(data)),
      probabilities_(std::move(probabilities)),
      number_of_samples_(numberOfSamples) {
  rng_ = DrawFrom(own_engine_);
}

// A batch already drawn stays in use; the new source serves from the next batch on.
void RandomDistribution::SetUniformSource(UniformSource source) {
  std::lock_guard guard(lock_);
  rng_ = std::move(source);
  own_engine_.reset();
}

void RandomDistribution::Reconfigure(const std::vector<float>& probabilities, int32_t numberOfSamples) {
  std::lock_guard guard(lock_);
  data_.resize(probabilities.size());
  std::iota(data_.begin(), data_.end(), 0);
  probabilities_.assign(probabilities.begin(), probabilities.end());
  number_of_samples_ = numberOfSamples;
  DropBatch();
  // An owned engine is reseeded in place, which rng_ sees through the shared pointer. After
  // SetUniformSource there is none, so a new one replaces the injected source.
  if (own_engine_) {
    own_engine_->seed(engine::Random::NextU64());
  } else {
    own_engine_ = std::make_shared<std::mt19937_64>(engine::Random::NextU64());
    rng_ = DrawFrom(own_engine_);
  }
}

void RandomDistribution::DropBatch() {
  // Without the check, a second drop in a row would overwrite the spare buffer with null.
  if (samples_) spare_samples_ = std::move(samples_);
  index_ = 0;
}

std::string RandomDistribution::WhyBatchDoesNotFit(const std::vector<int32_t>& samples, int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= samples.size())
    return "position " + std::to_string(index) + " is outside the batch of " + std::to_string(samples.size());
  // A draw gives one of the values, or 0 when no cumulative sum is reached.
  std::vector<int32_t> drawable(data_.begin(), data_.end());
  drawable.push_back(0);
  std::sort(drawable.begin(), drawable.end());
  for (const int32_t sample : samples)
    if (!std::binary_search(drawable.begin(), drawable.end(), sample))
      return "the batch holds " + std::to_string(sample) + ", which this sampler never draws";
  return {};
}

// Validates before changing anything. The index is the position handed out last, so the next draw
// gives index + 1.
void RandomDistribution::ResumeBatch(std::vector<int32_t> samples, int32_t index) {
  if (std::string problem = WhyBatchDoesNotFit(samples, index); !problem.empty()) throw std::invalid_argument(problem);
  std::lock_guard guard(lock_);
  samples_ = std::make_unique<std::vector<int32_t>>(std::move(samples));
  index_ = index;
}

std::vector<int32_t> RandomDistribution::GenerateSamples(const std::vector<int32_t>& values,
                                                         const std::vector<float>& probabilities, int32_t sampleSize,
                                                         const UniformSource& next) {
  std::vector<int32_t> samples;
  std::vector<double> cumulative;
  FillSamples(values, probabilities, sampleSize, next, samples, cumulative);
  return samples;
}

// Reuses the caller's buffers. It needs at least as many values as probabilities.
void RandomDistribution::FillSamples(const std::vector<int32_t>& values, const std::vector<float>& probabilities,
                                     int32_t sampleSize, const UniformSource& next, std::vector<int32_t>& samples,
                                     std::vector<double>& cumulative) {
  cumulative.resize(probabilities.size());
  double sum = 0;
  for (size_t k = 0; k < probabilities.size(); ++k) {
    sum += static_cast<double>(probabilities[k]);
    cumulative[k] = sum;
  }
  samples.resize(static_cast<size_t>(sampleSize > 0 ? sampleSize : 0));
  for (int32_t& sample : samples) {
    const double r = next();
    sample = 0;  // no sum reached: the value 0, whatever values[0] is
    for (size_t j = 0; j < cumulative.size(); ++j) {
      // For {0.25, 0.25, 0.5} the sums are 0.25, 0.5 and 1.0, so r = 0.3 picks the second value.
      // The strict comparison keeps a value of probability 0 from being picked.
      if (r < cumulative[j]) {
        sample = values[j];
        break;
      }
    }
  }
}

int32_t RandomDistribution::GetValue() {
  std::lock_guard guard(lock_);
  // In a batch of 10, index 9 becomes 10 and triggers a redraw that restarts at 0. A resumed batch
  // longer than number_of_samples_ is cut off there.
  ++index_;
  // NOTE: a restored batch can be shorter than number_of_samples_; running past its end draws a new batch.
  if (!samples_ || index_ >= number_of_samples_ || index_ >= static_cast<int32_t>(samples_->size())) {
    if (data_.size() != probabilities_.size()) throw std::logic_error("data.Length and probabilities.Length must be equal");
    if (number_of_samples_ < 1) throw std::logic_error("numberOfSamples must be greater than 0");
    if (!samples_) samples_ = spare_samples_ ? std::move(spare_samples_) : std::make_unique<std::vector<int32_t>>();
    FillSamples(data_, probabilities_, number_of_samples_, rng_, *samples_, cumulative_);
    index_ = 0;
  }
  return (*samples_)[static_cast<size_t>(index_)];
}

}  // namespace tovak::game
