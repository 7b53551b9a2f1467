/*
 * Moves a chip along its recorded path by setting its anchored position on each physics step, and
 * switches zone effects as it overlaps colliders. Setup and OnDisable both rewind the path, so a
 * reused chip starts afresh. The egg hooks in after each step to update the magnitude it hands its
 * animator on peg hits.
 */
#include "game/games/plinko/plinko_chip_deterministic.h"

#include <cmath>
#include <optional>

#include "engine/core/time.h"
#include "game/games/plinko/peg.h"
#include "game/shell/animations/effect_type.h"

namespace tovak::game {

void DeterministicPlinkoChip::Setup(const DeterministicChipArgs& args) {
  // Rewound before the base Setup activates the object; a chip that is still active gets no
  // OnDisable to do it.
  index_ = 0;
  PlinkoChipOf<DeterministicChipArgs>::Setup(args);
}

const std::vector<engine::Vector2>* DeterministicPlinkoChip::Points() const {
  const DeterministicChipArgs::PathPtr& path = LatestArgs().Path;
  return path && !path->empty() ? path.get() : nullptr;
}

void DeterministicPlinkoChip::FixedUpdate() {
  const std::vector<engine::Vector2>* points = Points();
  if (!points) return;
  // With 3 points, steps 1 to 3 place the chip and step 4 deactivates it, so the last point is
  // held for a step.
  if (index_ >= points->size()) {
    gameObject()->SetActive(false);
    return;
  }
  if (engine::RectTransform* rect = MyRect()) rect->SetAnchoredPosition((*points)[index_]);
  ++index_;
  AfterReplayStep();
}

void DeterministicPlinkoChip::OnDisable() {
  index_ = 0;
  last_zone_triggered_.clear();
  for (const EffectsByZone& entry : zoneEffects) entry.SetActive(false);
  PlinkoChipOf<DeterministicChipArgs>::OnDisable();
}

void DeterministicPlinkoChip::OnZoneOverlap(engine::Collider2D& other) {
  const std::string& name = other.gameObject()->name();
  // Stay messages repeat while overlapping, so only a change of name goes further.
  if (name == last_zone_triggered_) return;
  last_zone_triggered_ = name;
  const std::optional<EffectType> zone = ParseEffectType(name);
  if (!zone) return;
  // Zone value 2 lights entries valued 2 or less and switches off higher ones.
  for (const EffectsByZone& entry : zoneEffects)
    entry.SetActive(static_cast<int32_t>(entry.effectType) <= static_cast<int32_t>(*zone));
}

void DeterministicPlinkoEgg::OnEnable() {
  PlinkoChipOf<DeterministicChipArgs>::OnEnable();
  animator.ResetRotation();
  // Setup positions the chip before activating it, so this is the start position.
  if (engine::RectTransform* rect = MyRect()) prev_pos_ = rect->anchoredPosition();
  magnitude_ = 0;
}

void DeterministicPlinkoEgg::AfterReplayStep() {
  engine::RectTransform* rect = MyRect();
  if (!rect) return;
  const engine::Vector2 delta = rect->anchoredPosition() - prev_pos_;
  const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
  // NOTE: the length of a unit vector: 1 once the egg has left its first place, whatever its speed.
  const float unit = length > 0.00001f ? 1.0f : 0.0f;
  const float step = engine::Time::fixedDeltaTime();
  magnitude_ = step > 0 ? unit / step : 0;
}

void DeterministicPlinkoEgg::OnCollisionEnter2D(const engine::Collision2D& collision) {
  engine::GameObject* other = collision.gameObject();
  if (!other || !other->CompareTag(Peg::TagName)) return;
  // At a 0.02 s step the magnitude is 50, giving 2.5 here.
  animator.Animate(AverageContactNormal(collision.contacts()), magnitude_ / 20.0f);
}

}  // namespace tovak::game
