#pragma once
// Times each iteration of a benchmark loop and reports the mean, the 99th percentile and the worst, so a
// bench shows its hitches and not only its average. Storage is reserved before the loop: recording
// allocates nothing, and an allocation counter around the loop sees only the code measured.
//
// On a shared machine a sample's wall-clock time also holds the time its thread was preempted by other
// processes, so a worst sample can be the scheduler's and not the code's. With ThreadCpu::Recorded each
// sample also records the CPU time of the thread that ran it, reported beside the wall-clock figures. A
// CPU sample includes reading that clock (a few hundred nanoseconds), so it reads well only for samples
// much longer than that, such as whole frames.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace tovak::bench {

// The CPU time the calling thread has used so far, in nanoseconds.
inline double ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// How long one run of some work took: by the wall clock, and in the CPU time of the thread that ran it.
struct SpanTimes {
  double wall_ns = 0;
  double cpu_ns = 0;
};

// Runs `work` once and times it. The thread's CPU clock is read outside the wall-clock span, so the
// wall-clock time is the same as without it.
template <class Work>
SpanTimes TimeSpan(Work&& work) {
  const double cpuStart = ThreadCpuNs();
  const auto start = std::chrono::steady_clock::now();
  work();
  const auto end = std::chrono::steady_clock::now();
  const double cpuEnd = ThreadCpuNs();
  return {std::chrono::duration<double, std::nano>(end - start).count(), cpuEnd - cpuStart};
}

enum class ThreadCpu { NotRecorded, Recorded };

class LatencySamples {
 public:
  // `perSample` divides each time: the number of operations one timed sample runs.
  LatencySamples(const benchmark::State& state, double perSample = 1, ThreadCpu cpu = ThreadCpu::NotRecorded)
      : per_sample_(perSample), records_cpu_(cpu == ThreadCpu::Recorded) {
    wall_.reserve(static_cast<size_t>(state.max_iterations));
    if (records_cpu_) cpu_.reserve(static_cast<size_t>(state.max_iterations));
  }

  // Runs `work` once and records how long it took.
  template <class Work>
  void Time(Work&& work) {
    if (records_cpu_) {
      Add(TimeSpan(work));
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    Add({std::chrono::duration<double, std::nano>(end - start).count(), 0});
  }

  // Records a sample timed by the caller (TimeSpan), e.g. one that belongs to several sets of samples.
  void Add(const SpanTimes& span) {
    if (wall_.size() < wall_.capacity()) wall_.push_back(span.wall_ns / per_sample_);
    if (records_cpu_ && cpu_.size() < cpu_.capacity()) cpu_.push_back(span.cpu_ns / per_sample_);
  }

  // Sets "<prefix>mean_ns", "<prefix>median_ns", "<prefix>p99_ns" and "<prefix>worst_ns" (per operation);
  // with the thread's CPU time recorded, also "<prefix>cpu_mean_ns", "<prefix>cpu_median_ns",
  // "<prefix>cpu_p99_ns" and "<prefix>cpu_worst_ns".
  void Report(benchmark::State& state, const std::string& prefix = "") {
    ReportSet(state, prefix, wall_);
    if (records_cpu_) ReportSet(state, prefix + "cpu_", cpu_);
  }

 private:
  static void ReportSet(benchmark::State& state, const std::string& prefix, std::vector<double>& samples) {
    if (samples.empty()) return;
    double sum = 0;
    for (double s : samples) sum += s;
    const size_t p99 = std::min(samples.size() - 1, samples.size() * 99 / 100);
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(p99), samples.end());
    const double p99Value = samples[p99];
    const size_t p50 = samples.size() / 2;
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(p50), samples.end());
    state.counters[prefix + "median_ns"] = samples[p50];
    const double worst = *std::max_element(samples.begin(), samples.end());
    state.counters[prefix + "mean_ns"] = sum / static_cast<double>(samples.size());
    state.counters[prefix + "p99_ns"] = p99Value;
    state.counters[prefix + "worst_ns"] = worst;
  }

  double per_sample_;
  bool records_cpu_;
  std::vector<double> wall_;
  std::vector<double> cpu_;
};

}  // namespace tovak::bench
