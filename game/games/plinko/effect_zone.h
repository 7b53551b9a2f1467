#pragma once
// Effect zones: invisible trigger areas along the bottom of the board, one per run of neighbouring slots
// that share a win effect. A zone's object is named after its effect ("SlotBigWin"), which is how the
// play chips that overlap it know which effects to light. Main thread only.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/collider2d.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/shell/animations/effect_type.h"

namespace tovak::game {

class Slot;

// The objects a chip shows while it is in a zone of this effect or a stronger one (layout data).
struct EffectsByZone {
  EffectType effectType = EffectType::None;
  std::vector<engine::Ref<engine::GameObject>> effects;

  void SetActive(bool on) const {
    for (const engine::Ref<engine::GameObject>& effect : effects)
      if (effect) effect->SetActive(on);
  }
};

class EffectZone : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<engine::RectTransform> myRect;
  engine::Ref<engine::BoxCollider2D> myCollider;

  EffectType GetEffectType() const { return effect_type_; }

  // Places the zone's centre at the world position, sizes its rect and its collider, names its object
  // after the effect and makes it its parent's first child.
  void Setup(engine::Vector3 worldPosition, engine::Vector2 size, EffectType effectType);

 private:
  EffectType effect_type_ = EffectType::None;
};

// A run of neighbouring slots of one effect, from its leftmost to its rightmost slot.
class ZoneInfo {
 public:
  ZoneInfo(Slot* startSlot, Slot* endSlot) : start_slot_(startSlot), end_slot_(endSlot) {}

  // The start slot's effect.
  EffectType GetEffectType() const;
  // The world point halfway between the two slots.
  engine::Vector3 GetWorldPosition() const;
  // |end x - start x| (anchored) + the start slot's width.
  float GetWidth() const;

  Slot* StartSlot() const { return start_slot_; }
  Slot* EndSlot() const { return end_slot_; }

 private:
  Slot* start_slot_;
  Slot* end_slot_;
};

}  // namespace tovak::game
