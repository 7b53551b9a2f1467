#include "engine/physics/body_mass.h"

namespace tovak::engine::detail {

void ApplyScaledMass(b2Body& body, float mass, bool shapesCurrent) {
  // NOTE: a second ResetMassData in a row makes every term as the first made it but the centre's velocity
  // term, v += w x (c - c), which SetMassData then adds once more in the same way (a repeat of it changes
  // nothing: it adds the same zero, or the same NaN). SetMassData does nothing while the world is locked,
  // so then the mass data is made again as before.
  if (!shapesCurrent || body.GetWorld()->IsLocked()) body.ResetMassData();
  b2MassData data;
  body.GetMassData(&data);
  if (data.mass > 0) data.I *= mass / data.mass;
  data.mass = mass;
  body.SetMassData(&data);
}

}  // namespace tovak::engine::detail
