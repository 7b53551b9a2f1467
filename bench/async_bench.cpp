// Cost of one coroutine step per frame: a Task looping `co_await NextFrame()` while the frame loop
// calls the scheduler's four frame functions. One iteration is one frame with one resume, so the
// time per iteration (and the seconds_per_resume counter, printed with an SI prefix: "95n" is 95 ns)
// is the frame overhead plus one resume. BM_TaskStartPerFrame starts an owned task every frame that
// waits a frame and ends (as a coroutine per dropped chip does), with its allocations per start.
// Read as a ratio between runs on the same machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "bench/allocation_counter.h"

#include "engine/async/async.h"

namespace {

using tovak::engine::NextFrame;
using tovak::engine::Scheduler;
using tovak::engine::Task;
using tovak::engine::TaskOwner;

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

Task<void> WaitOneFrame(int64_t* ended) {
  auto next = NextFrame();
  co_await next;
  ++*ended;
}

void BM_TaskStartPerFrame(benchmark::State& state) {
  Scheduler scheduler;
  Scheduler::SetCurrent(&scheduler);
  TaskOwner owner;
  int64_t ended = 0;
  int64_t frame = 0;
  const auto runFrame = [&] {
    ++frame;
    double time = static_cast<double>(frame) / 60.0;
    scheduler.BeginFrame(frame, time, time, time);
    WaitOneFrame(&ended).ForgetOwnedBy(owner);
    scheduler.RunPosted();
    scheduler.RunUpdate();
    scheduler.RunEndOfFrame();
  };
  for (int i = 0; i < 100; ++i) runFrame();  // warm: the kept blocks are filled
  const int64_t warmFrames = frame;
  const long before = tovak::bench::Allocations();
  for (auto _ : state) {
    const tovak::bench::TracedSpan traced;
    runFrame();
  }
  const long made = tovak::bench::Allocations() - before;
  if (ended < frame - warmFrames) state.SkipWithError("the started tasks did not end");
  state.counters["allocs_per_start"] = static_cast<double>(made) / static_cast<double>(std::max<int64_t>(frame - warmFrames, 1));
  Scheduler::SetCurrent(nullptr);
}
BENCHMARK(BM_TaskStartPerFrame);

}  // namespace
