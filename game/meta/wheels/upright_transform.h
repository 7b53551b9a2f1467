#pragma once
// Keeps its object upright on the screen whatever its parents turn: a prize wheel's amounts stay
// readable at every angle of the wheel. Main thread only.

#include "engine/core/behaviour.h"

namespace tovak::game {

class UprightTransform final : public engine::Behaviour {
 protected:
  void OnEnable() override;
  // After the frame's turning.
  void LateUpdate() override;
};

}  // namespace tovak::game
