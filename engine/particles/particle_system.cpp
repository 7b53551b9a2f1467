/*
 * Keeps the play state of an effect as a start time and two flags, and derives elapsed time from
 * the clock when asked, so nothing runs per frame. A one-shot effect that has run out keeps
 * playing_ set; isPlaying compares the elapsed time instead.
 */
#include "engine/particles/particle_system.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace tovak::engine {

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  for (ParticleSystem* system : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*system);
}

double ParticleSystem::Now() const {
  return useUnscaledTime ? Time::unscaledTimeAsDouble() : Time::timeAsDouble();
}

double ParticleSystem::Elapsed() const {
  // Tested first because playing_ stays set during a pause.
  if (paused_) return elapsed_at_pause_;
  return playing_ ? Now() - started_at_ : 0;
}

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& s) {
    ++s.plays_;
    if (s.paused_) {
      // Moves the start so the time spent paused does not count: paused at 0.5 s and resumed at
      // clock 3, it starts from 2.5.
      s.started_at_ = s.Now() - s.elapsed_at_pause_;
    } else if (!s.isPlaying()) {
      s.started_at_ = s.Now();
    }
    s.playing_ = true;
    s.paused_ = false;
  });
}

void ParticleSystem::Stop(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& s) {
    ++s.stops_;
    s.playing_ = false;
    s.paused_ = false;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& s) {
    if (!s.isPlaying()) return;
    // Must precede setting paused_, after which Elapsed returns this stored value.
    s.elapsed_at_pause_ = s.Elapsed();
    s.paused_ = true;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& s) { ++s.clears_; });
}

bool ParticleSystem::isPlaying() const {
  if (!playing_ || paused_) return false;
  return loop || Elapsed() < duration;
}

float ParticleSystem::time() const {
  const double elapsed = Elapsed();
  // Also keeps a zero divisor from fmod, which would give NaN.
  if (duration <= 0) return 0;
  if (loop) return static_cast<float>(std::fmod(elapsed, duration));
  return static_cast<float>(std::min<double>(elapsed, duration));
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  playing_ = false;
  paused_ = false;
}

}  // namespace tovak::engine
