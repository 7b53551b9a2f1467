#pragma once
// RandomDistribution: the weighted sampler every game outcome is drawn from. It pre-draws a batch of
// outcomes by unnormalised cumulative probability (one uniform double per sample) and hands them out in
// order under its lock, drawing a new batch when one is used up.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace tovak::game {

// A source of uniform doubles in [0, 1). Each sampler owns one; tests give it a fixed sequence.
using UniformSource = std::function<double()>;

// A generator for a new sampler, seeded from the run's random numbers (engine::Random): a run started with
// a seed draws the same outcomes again, an unseeded run draws fresh ones.
UniformSource MakeUniformSource();
// A reproducible one (tests, tools).
UniformSource MakeSeededUniformSource(uint64_t seed);

class RandomDistribution {
 public:
  RandomDistribution();
  // Holds the arrays as given; validates nothing (a draw that needs a new batch checks the lengths).
  RandomDistribution(std::vector<int32_t> data, std::vector<float> probabilities, int32_t numberOfSamples);
  virtual ~RandomDistribution() = default;
  RandomDistribution(const RandomDistribution&) = delete;
  RandomDistribution& operator=(const RandomDistribution&) = delete;

  // The next outcome value. Any thread: draws hold the sampler's lock. Throws std::logic_error
  // "data.Length and probabilities.Length must be equal" when a new batch is needed and the lengths differ.
  virtual int32_t GetValue();

  const std::vector<int32_t>& Data() const { return data_; }
  int32_t DataSize() const { return static_cast<int32_t>(data_.size()); }
  int32_t ProbabilitiesSize() const { return static_cast<int32_t>(probabilities_.size()); }
  int32_t NumberOfSamples() const { return number_of_samples_; }

  // Replaces the generator (tests feed fixed sequences through it).
  void SetUniformSource(UniformSource source);

  // Why this sampler cannot go on from `samples` with position `index` handed out last ("" when it can):
  // the position must lie inside the batch and every sample must be one this sampler draws (one of its
  // values, or 0). Any thread.
  std::string WhyBatchDoesNotFit(const std::vector<int32_t>& samples, int32_t index) const;
  // Goes on from a stored batch: the next draw hands out position index + 1. Throws std::invalid_argument
  // (the reason above) for a batch that does not fit. Any thread.
  void ResumeBatch(std::vector<int32_t> samples, int32_t index);

  // One batch over the values by cumulative sums of the probabilities; a draw at or above the last sum
  // gives the value 0 (not values[0]).
  static std::vector<int32_t> GenerateSamples(const std::vector<int32_t>& values, const std::vector<float>& probabilities,
                                              int32_t sampleSize, const UniformSource& next);
  // The same into `samples`, with `cumulative` as the sums' buffer: both keep their memory for the next batch.
  static void FillSamples(const std::vector<int32_t>& values, const std::vector<float>& probabilities, int32_t sampleSize,
                          const UniformSource& next, std::vector<int32_t>& samples, std::vector<double>& cumulative);

 protected:
  // Starts over as a sampler made anew over the values 0 .. n-1 of n probabilities: no batch, a generator
  // seeded afresh from the run's random numbers. The arrays keep their memory.
  void Reconfigure(const std::vector<float>& probabilities, int32_t numberOfSamples);
  // Ends the batch (the caller holds the lock): the next draw draws a new one into the same array.
  void DropBatch();

  std::mutex lock_;
  UniformSource rng_;
  // The generator rng_ draws from unless a test replaced the source; reseeded in place by Reconfigure.
  std::shared_ptr<std::mt19937_64> own_engine_;
  std::vector<int32_t> data_;
  std::vector<float> probabilities_;
  int32_t index_ = 0;
  // The batch being handed out; a new batch is drawn into the same array (a save copies what it keeps
  // under the lock), so drawing one allocates nothing once the array has its size.
  std::unique_ptr<std::vector<int32_t>> samples_;
  std::unique_ptr<std::vector<int32_t>> spare_samples_;  // an ended batch's array, for the next batch
  std::vector<double> cumulative_;  // the probabilities' running sums while a batch is drawn
  int32_t number_of_samples_ = 1000;
};

}  // namespace tovak::game
