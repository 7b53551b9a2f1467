#pragma once
// WinHistory: the strip of the Plinko screen that shows the multipliers of the latest landed chips,
// newest last, each on a tile in its slot's colour; at most 20 tiles, the oldest taken over after that.
// WinHistoryItem is one tile. Main thread only.

#include <optional>

#include "engine/core/prefab.h"
#include "engine/core/subscription.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/games/plinko/slot_collected_chip_event.h"

namespace tovak::game {

class WinHistoryItem : public engine::Behaviour {
 public:
  // ---- layout data
  engine::Ref<engine::Image> background;
  engine::Ref<engine::RectTransform> backgroundRect;  // the part that slides in, inside the laid-out tile
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Text> multiplierText;

  // Colours the tile, writes "{multiplier}x" in the current culture and slides it in from x -50 while it
  // fades in (0.6 s). A tile set up again mid-way starts its entrance afresh.
  void Setup(engine::Color color, float multiplier);
};

class WinHistory : public TovakBehaviour {
 public:
  static constexpr int32_t kMaxItems = 20;

  // ---- layout data
  engine::Prefab<WinHistoryItem> winHistoryItem;
  engine::Ref<engine::RectTransform> winHistoryContainer;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnSlotCollectedChip(const SlotCollectedChipEvent& e);

  std::optional<ObjectPool<WinHistoryItem>> pool_;
  engine::Subscription subscription_;
};

// A strip with its tile template under `parent`, laid out left to right: what the Plinko screen places.
// Main thread.
WinHistory* BuildWinHistory(engine::RectTransform* parent);

}  // namespace tovak::game
