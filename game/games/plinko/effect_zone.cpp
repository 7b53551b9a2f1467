/*
 * Gives a zone its place, size and effect, and derives those values for a run of slots from its
 * two end slots.
 */
#include "game/games/plinko/effect_zone.h"

#include <cmath>
#include <string>

#include "game/games/plinko/slot.h"

namespace tovak::game {

void EffectZone::Setup(engine::Vector3 worldPosition, engine::Vector2 size, EffectType effectType) {
  effect_type_ = effectType;
  // Without an assigned rect the object's own transform is used, if it is a RectTransform.
  engine::RectTransform* rect = myRect ? myRect.get() : dynamic_cast<engine::RectTransform*>(transform());
  transform()->SetPosition(worldPosition);
  if (rect) rect->SetSizeDelta(size);
  if (myCollider) myCollider->SetSize(size);
  gameObject()->SetName(std::string(EffectTypeName(effectType)));
  gameObject()->SetSiblingIndex(0);
}

EffectType ZoneInfo::GetEffectType() const { return start_slot_->GetEffectType(); }

engine::Vector3 ZoneInfo::GetWorldPosition() const {
  const engine::Vector3 a = start_slot_->transform()->position();
  const engine::Vector3 b = end_slot_->transform()->position();
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// The distance between the slots' centres leaves out half a slot at each end, hence the added
// width: centres at 0 and 200 with width 100 give 300. A run of one slot gives just its own width.
float ZoneInfo::GetWidth() const {
  const engine::RectTransform* start = start_slot_->MyRect();
  const engine::RectTransform* end = end_slot_->MyRect();
  if (!start || !end) return 0;
  return std::fabs(end->anchoredPosition().x - start->anchoredPosition().x) + start->rect().width;
}

}  // namespace tovak::game
