#pragma once
// Frame time of the running engine. Reads are main thread only; all read 0 when no engine runs.

#include <cstdint>

namespace tovak::engine {

struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  double time = 0;
  double unscaledTime = 0;
  double realtime = 0;  // engine clock seconds since the engine started
  int64_t frameCount = 0;
  float fixedDeltaTime = 0.02f;
  float fixedTime = 0;
  float maximumDeltaTime = 1.0f / 3.0f;  // caps one frame's step and so the fixed-step catch-up
  bool inFixedStep = false;
};

class Time {
 public:
  static float deltaTime();  // scaled; fixedDeltaTime inside FixedUpdate
  static float unscaledDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);  // clamped to >= 0
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static double unscaledTimeAsDouble();
  static float realtimeSinceStartup();  // 32-bit like the engine's
  static double realtimeSinceStartupAsDouble();
  static int64_t frameCount();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  static float fixedTime();
};

}  // namespace tovak::engine
