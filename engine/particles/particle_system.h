#pragma once
// A headless particle effect: it is played and stopped, keeps its time, and ends by itself after
// `duration` when it does not loop. Scaled frame time (Time::time), or unscaled with useUnscaledTime. It
// counts what it was asked, for tests. Main thread only.

#include "engine/core/behaviour.h"

namespace tovak::engine {

class ParticleSystem : public Behaviour {
 public:
  float duration = 5;  // seconds of one cycle
  bool loop = true;
  bool playOnAwake = true;  // plays when enabled
  bool useUnscaledTime = false;

  // With children, the particle systems below this one do the same.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);

  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !isPlaying() && !paused_; }
  // Seconds into the current cycle.
  float time() const;

  int playCount() const { return plays_; }
  int stopCount() const { return stops_; }
  int clearCount() const { return clears_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  template <class F>
  void ForEach(bool withChildren, F&& f);
  double Now() const;
  double Elapsed() const;

  bool playing_ = false;
  bool paused_ = false;
  double started_at_ = 0;
  double elapsed_at_pause_ = 0;
  int plays_ = 0;
  int stops_ = 0;
  int clears_ = 0;
};

}  // namespace tovak::engine
