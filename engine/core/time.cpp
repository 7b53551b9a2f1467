/*
 * Forwards frame time reads and settings to the TimeState of the current engine. Most getters go
 * through Read, while the real-time ones ask the engine directly. Setters clamp their value and do
 * nothing when no engine runs.
 */
#include "engine/core/time.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace tovak::engine {
namespace {
const TimeState& Read() {
  // Stands in when no engine runs and is never written; its timeScale reads 1 and its
  // fixedDeltaTime 0.02.
  static const TimeState none{};
  Engine* engine = Engine::Current();
  return engine ? engine->GetTime() : none;
}
}  // namespace

float Time::deltaTime() {
  const TimeState& t = Read();
  // Lets the same code move by deltaTime() in either kind of update.
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Read().unscaledDeltaTime; }
float Time::timeScale() { return Read().timeScale; }
void Time::SetTimeScale(float scale) {
  if (Engine* e = Engine::Current()) e->GetTime().timeScale = std::max(0.0f, scale);
}
// The float loses precision as time grows: past 262144 seconds its steps are 0.03125 s, coarser
// than a 0.02 s fixed step. timeAsDouble keeps the full value.
float Time::time() { return static_cast<float>(Read().time); }
double Time::timeAsDouble() { return Read().time; }
float Time::unscaledTime() { return static_cast<float>(Read().unscaledTime); }
double Time::unscaledTimeAsDouble() { return Read().unscaledTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
double Time::realtimeSinceStartupAsDouble() {
  // NOTE: reads the clock now, not the frame's start, as the engine's real-time clock does.
  Engine* e = Engine::Current();
  return e ? e->RealtimeSinceStartup() : 0.0;
}
int64_t Time::frameCount() { return Read().frameCount; }
float Time::fixedDeltaTime() { return Read().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  // The floor keeps the step above zero: passing 0 or -1 stores 0.0001.
  if (Engine* e = Engine::Current()) e->GetTime().fixedDeltaTime = std::max(0.0001f, seconds);
}
float Time::maximumDeltaTime() { return Read().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) {
  if (Engine* e = Engine::Current()) e->GetTime().maximumDeltaTime = std::max(0.0001f, seconds);
}
float Time::fixedTime() { return Read().fixedTime; }

}  // namespace tovak::engine
