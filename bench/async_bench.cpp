// Cost of one coroutine step per frame: a Task looping `co_await NextFrame()` while the frame loop
// calls the scheduler's four frame functions. One iteration is one frame with one resume, so the
// time per iteration (and the seconds_per_resume counter, printed with an SI prefix: "95n" is 95 ns)
// is the frame overhead plus one resume.
// Read as a ratio between runs on the same machine.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/async/async.h"

namespace {

using tovak::engine::NextFrame;
using tovak::engine::Scheduler;
using tovak::engine::Task;

Task<void> StepEveryFrame(int64_t* resumes) {
  auto next = NextFrame();
  for (;;) {
    co_await next;
    ++*resumes;
  }
}

void BM_NextFrameResume(benchmark::State& state) {
  Scheduler scheduler;
  Scheduler::SetCurrent(&scheduler);
  int64_t resumes = 0;
  Task<void> routine = StepEveryFrame(&resumes);

  int64_t frame = 0;
  for (auto _ : state) {
    ++frame;
    double time = static_cast<double>(frame) / 60.0;
    scheduler.BeginFrame(frame, time, time, time);
    scheduler.RunPosted();
    scheduler.RunUpdate();
    scheduler.RunEndOfFrame();
  }
  benchmark::DoNotOptimize(resumes);
  if (resumes != frame) state.SkipWithError("the routine did not resume once per frame");
  state.counters["seconds_per_resume"] =
      benchmark::Counter(static_cast<double>(resumes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Scheduler::SetCurrent(nullptr);
  // The scheduler's destructor destroys the still-waiting routine.
}
BENCHMARK(BM_NextFrameResume);

}  // namespace
