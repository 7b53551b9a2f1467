#pragma once
// Seeded random worlds that check the engine's lifecycle contracts (behaviour.h, object.h, scheduler.h).
//
// One run builds a world of a few hundred objects with probe behaviours, then steps frames of 0 to
// 2,500 ms while random operations come from outside (between frames) and from inside every hook and
// routine: destroy, reparent, enable, disable, SetActive, instantiate, add a behaviour, start and stop
// routines that await every awaitable (NextFrame, scaled and unscaled Delay, WaitUntil, EndOfFrame,
// WhenAll, WhenAny, Timeout, and WhenAll and WhenAny over waits of mixed tokens: none, the behaviour's
// DestroyToken, another behaviour's). It checks, per behaviour: Awake first and once; OnEnable and OnDisable
// alternate and agree with enabled and active; Start once, before the first Update; nothing after
// OnDestroy, and the memory goes with it; no routine resumes after its behaviour was disabled, destroyed
// or the routine stopped; a Ref reads null once the frame of its target's Destroy ends; every routine has
// ended when the world ends. The same seed makes the same run.

#include <cstdint>
#include <functional>
#include <string>

namespace tovak::engine::testing {

struct LifecycleSoakOptions {
  int objects = 300;  // objects the world starts with
  int frames = 20;    // frames stepped before the world is torn down
  // Receives one line per operation and hook when set (to follow a failing seed).
  std::function<void(const std::string&)> trace;
};

struct LifecycleSoakResult {
  std::string failure;  // the first broken contract, with the frame it broke in; empty when all held
  int64_t hooks = 0;    // hooks called
  int64_t operations = 0;
  int64_t routines = 0;  // routines started
  bool ok() const { return failure.empty(); }
};

// Runs one world to its end. Makes its own engine, so none may be running. Main thread only.
LifecycleSoakResult RunLifecycleSoak(uint64_t seed, const LifecycleSoakOptions& options = {});

}  // namespace tovak::engine::testing
