/*
 * Groups a slot row into runs of equal effect and lays one pooled zone over each run. Awake must
 * have made the pool before CreateZones can lay anything; without a template there is no pool and
 * no zone is laid.
 */
#include "game/games/plinko/effect_zone_controller.h"

#include "game/games/plinko/slot.h"

namespace tovak::game {

void EffectZoneController::Awake() {
  TovakBehaviour::Awake();
  if (zoneTemplate) {
    engine::Transform* parent = zoneContainer ? zoneContainer.get() : transform();
    pool_.emplace(zoneTemplate, parent, 0, 100, true);
  }
}

void EffectZoneController::OnDestroy() { slots_.clear(); }

std::vector<ZoneInfo> EffectZoneController::FindZones(const std::vector<Slot*>& slots) {
  std::vector<ZoneInfo> zones;
  Slot* start = nullptr;
  Slot* end = nullptr;
  EffectType remembered = EffectType::None;
  for (Slot* s : slots) {
    const EffectType type = s->GetEffectType();
    // The remembered effect starts as None, so leading None slots never set a start and are
    // dropped. For None, None, Small, None, Small the runs are 2-2, 3-3 and 4-4.
    if (type != remembered) {
      if (start && end) zones.emplace_back(start, end);
      start = s;
    }
    end = s;
    remembered = type;
  }
  // The loop closes a run only when the effect changes, so the last run is added here.
  if (start && end) zones.emplace_back(start, end);
  return zones;
}

void EffectZoneController::CreateZones(const std::vector<Slot*>& slots) {
  slots_ = slots;
  if (!pool_) return;
  pool_->ResetPool();
  zone_infos_ = FindZones(slots_);
  engine::RectTransform* container = zoneContainer.get();
  const engine::Vector3 containerPosition = container ? container->position() : transform()->position();
  const float height = container ? container->rect().height : 0;
  for (const ZoneInfo& info : zone_infos_) {
    EffectZone* zone = pool_->GetObject();
    if (!zone) break;
    const engine::Vector3 mid = info.GetWorldPosition();
    // Only x comes from the slots; height, y and z come from the container, which keeps the zones
    // in one line.
    zone->Setup({mid.x, containerPosition.y, containerPosition.z}, {info.GetWidth() + spacing, height},
                info.GetEffectType());
  }
}

std::vector<EffectZone*> EffectZoneController::ActiveZones() const {
  return pool_ ? pool_->GetActiveObjects() : std::vector<EffectZone*>{};
}

}  // namespace tovak::game
