/*
 * Drives an engine on a hand-moved clock: a step advances the clock first and then ticks, so the
 * frame sees the new time. The waiting loops repeat that step.
 */
#include "engine/testing/world.h"

namespace tovak::engine::testing {

World::World(double frameMs) : frame_ms_(frameMs), engine_(std::make_unique<Engine>(clock_)) {}

World::~World() { engine_.reset(); }

void World::Step() {
  clock_.AdvanceMs(frame_ms_);
  engine_->Tick();
}

void World::Step(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

void World::StepFor(double ms) {
  // The 1e-9 s slack absorbs rounding: 250 ms at 125 ms a frame takes two steps, not three.
  const double end = clock_.NowSeconds() + ms / 1000.0 - 1e-9;
  while (clock_.NowSeconds() < end) Step();
}

void World::TickWithoutAdvance() { engine_->Tick(); }

bool World::StepUntil(const std::function<bool()>& predicate, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (predicate()) return true;
    Step();
  }
  // Looks once more, since the last allowed frame may have met the condition.
  return predicate();
}

bool World::StepUntilWithPoolDrained(const std::function<bool()>& predicate, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (predicate()) return true;
    engine_->GetScheduler().Pool().WaitIdle();
    Step();
  }
  return predicate();
}

}  // namespace tovak::engine::testing
