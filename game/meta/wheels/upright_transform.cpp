/*
 * Resets the world rotation on enabling and again each LateUpdate, cancelling the parents' turn.
 */
#include "game/meta/wheels/upright_transform.h"

#include "engine/core/transform.h"

namespace tovak::game {

void UprightTransform::OnEnable() { LateUpdate(); }

void UprightTransform::LateUpdate() { transform()->SetRotation(engine::Quaternion::identity()); }

}  // namespace tovak::game
