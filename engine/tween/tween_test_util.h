#pragma once
// A world whose frames last 1/8 s, so frame times add up exactly, and a float to tween.

#include <string>
#include <vector>

#include "engine/testing/world.h"
#include "engine/tween/tweens.h"

namespace tovak::engine::testing {

inline constexpr double kFrameMs = 125;
inline constexpr float kFrame = 0.125f;

struct TweenWorld {
  World world{kFrameMs};
  float value = 0;
  std::vector<std::string> events;

  Tween ValueTo(float end, float duration) {
    return tween::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
  TweenCallback Note(std::string what) {
    return [this, what] { events.push_back(what); };
  }
};

}  // namespace tovak::engine::testing
