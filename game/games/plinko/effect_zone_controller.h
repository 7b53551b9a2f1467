#pragma once
// EffectZoneController: rebuilds the board's effect zones for a slot row, one zone per run of slots that
// share a win effect, from its pool. Main thread only.

#include <optional>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/games/plinko/effect_zone.h"

namespace tovak::game {

class EffectZoneController : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Prefab<EffectZone> zoneTemplate;
  engine::Ref<engine::RectTransform> zoneContainer;  // the zones' parent; its height and world y place them
  float spacing = 10;                                // added to every zone's width

  // Returns every zone to the pool and lays one per run of the slots (left to right). The slots must
  // stay alive while the zones are used.
  void CreateZones(const std::vector<Slot*>& slots);

  // The runs of the slots: a new run starts where the effect changes; slots of effect None at the left
  // end belong to no run. Stateless.
  static std::vector<ZoneInfo> FindZones(const std::vector<Slot*>& slots);

  // The zones in use, in the order they were laid.
  std::vector<EffectZone*> ActiveZones() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<Slot*> slots_;
  std::optional<ObjectPool<EffectZone>> pool_;
  std::vector<ZoneInfo> zone_infos_;
};

}  // namespace tovak::game
