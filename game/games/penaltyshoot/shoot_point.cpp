#include "game/games/penaltyshoot/shoot_point.h"

#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/format.h"
#include "game/games/penaltyshoot/penalty_events.h"

namespace tovak::game {

std::string ShootPointLabel(float multiplier) {
  // NOTE: the value the player reads is the 32-bit multiplier (2.25f is exact; 1.1f shows as 1.1).
  return "x" + FormatValue(static_cast<double>(multiplier), "0.##");
}

void ShootPoint::Configure(ShootPointModel* model) {
  model_ = model;
  if (multiplierText) multiplierText->text = ShootPointLabel(model ? model->Multiplier : 0.0f);
  gameObject()->SetActive(true);
}

void ShootPoint::OnShoot() { Raise(PenaltyShootRequestEvent(engine::Ref<ShootPoint>(this))); }

}  // namespace tovak::game
