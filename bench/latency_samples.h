#pragma once
// Times each iteration of a benchmark loop and reports the mean, the 99th percentile and the worst, so a
// bench shows its hitches and not only its average. Storage is reserved before the loop: recording
// allocates nothing, and an allocation counter around the loop sees only the code measured.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace tovak::bench {

class LatencySamples {
 public:
  // `perSample` divides each time: the number of operations one timed sample runs.
  LatencySamples(const benchmark::State& state, double perSample = 1) : per_sample_(perSample) {
    samples_.reserve(static_cast<size_t>(state.max_iterations));
  }

  // Runs `work` once and records how long it took.
  template <class Work>
  void Time(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    if (samples_.size() < samples_.capacity())
      samples_.push_back(std::chrono::duration<double, std::nano>(end - start).count() / per_sample_);
  }

  // Sets "<prefix>mean_ns", "<prefix>median_ns", "<prefix>p99_ns" and "<prefix>worst_ns" (per operation).
  void Report(benchmark::State& state, const std::string& prefix = "") {
    if (samples_.empty()) return;
    double sum = 0;
    for (double s : samples_) sum += s;
    const size_t p99 = std::min(samples_.size() - 1, samples_.size() * 99 / 100);
    std::nth_element(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(p99), samples_.end());
    const double p99Value = samples_[p99];
    const size_t p50 = samples_.size() / 2;
    std::nth_element(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(p50), samples_.end());
    state.counters[prefix + "median_ns"] = samples_[p50];
    const double worst = *std::max_element(samples_.begin(), samples_.end());
    state.counters[prefix + "mean_ns"] = sum / static_cast<double>(samples_.size());
    state.counters[prefix + "p99_ns"] = p99Value;
    state.counters[prefix + "worst_ns"] = worst;
  }

 private:
  double per_sample_;
  std::vector<double> samples_;
};

}  // namespace tovak::bench
