#pragma once
// A test world: an engine on a manual clock. Step() runs one frame of frameMs (1000/60 by default);
// StepFor(ms) runs frames until that much clock time has passed. Nothing sleeps.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/async/task.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace tovak::engine::testing {

class World {
 public:
  explicit World(double frameMs = 1000.0 / 60.0);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Engine& GetEngine() { return *engine_; }
  ManualClock& Clock() { return clock_; }
  double FrameMs() const { return frame_ms_; }
  void SetFrameMs(double ms) { frame_ms_ = ms; }

  GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr) {
    return GameObject::Create(std::move(name), parent);
  }

  void Step();                // advances the clock by one frame, then runs the frame
  void Step(int frames);
  void StepFor(double ms);    // whole frames until at least ms have passed; returns early never
  void TickWithoutAdvance();  // runs a frame with no time passing

  // Steps until the predicate holds; false when maxFrames ran out (a hung coroutine becomes a failure).
  bool StepUntil(const std::function<bool()>& predicate, int maxFrames = 100000);

  // As StepUntil, letting the thread pool run dry before each frame: for waiting on pool work that
  // waits on nothing outside (a parse), so that it reports back at the same game time on any machine.
  // Work that waits on the network or on a frame would hang here: use StepUntil for that.
  bool StepUntilWithPoolDrained(const std::function<bool()>& predicate, int maxFrames = 100000);

  // Steps until the task finished, then returns its result (rethrowing its exception); throws
  // std::runtime_error("task did not finish within N frames") when it hangs.
  template <class T>
  decltype(auto) Run(const Task<T>& task, int maxFrames = 100000) {
    if (!StepUntil([&] { return task.IsCompleted(); }, maxFrames)) throw NotFinished(maxFrames);
    return task.Result();
  }

  // As Run, letting the thread pool run dry before each frame (see StepUntilWithPoolDrained): for a load
  // that parses on the pool, so that it finishes at the same game time on a busy machine as on an idle one.
  template <class T>
  decltype(auto) RunWithPoolDrained(const Task<T>& task, int maxFrames = 100000) {
    if (!StepUntilWithPoolDrained([&] { return task.IsCompleted(); }, maxFrames)) throw NotFinished(maxFrames);
    return task.Result();
  }

 private:
  static std::runtime_error NotFinished(int maxFrames) {
    return std::runtime_error("task did not finish within " + std::to_string(maxFrames) + " frames");
  }

  ManualClock clock_;
  double frame_ms_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace tovak::engine::testing
