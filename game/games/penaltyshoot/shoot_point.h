#pragma once
// ShootPoint: one tappable target in the goal. Configured with a shoot-point model it shows the model's
// multiplier ("x1.5") and becomes active; its button raises PenaltyShootRequestEvent with itself. Main
// thread only.

#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/games/penaltyshoot/penalty_models.h"

namespace tovak::game {

class ShootPoint : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<engine::Text> multiplierText;

  // Keeps `model` (owned by the configuration the machine holds), shows its multiplier, activates.
  void Configure(ShootPointModel* model);
  // The button's handler.
  void OnShoot();

  ShootPointModel* Model() const { return model_; }
  float Multiplier() const { return model_ ? model_->Multiplier : 0.0f; }
  // One draw of the model's sampler.
  bool IsGoal() { return model_ && model_->IsGoal(); }

 private:
  ShootPointModel* model_ = nullptr;
};

// "x" and the multiplier with at most two decimals, a dot whatever the device language (2.25 -> "x2.25",
// 1.5 -> "x1.5", 2 -> "x2").
std::string ShootPointLabel(float multiplier);

}  // namespace tovak::game
