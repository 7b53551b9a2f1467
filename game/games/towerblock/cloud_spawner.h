#pragma once
// CloudSpawner and Cloud: the clouds of the tower's sky. Every landed block adds a few clouds at random
// places along a strip above the tower (they then move with the layer that holds them), and a tower
// reset clears them all. Pooled: at most 30 clouds, the oldest taken again when all are out. Main thread
// only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/subscription.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/games/towerblock/tower_block.h"

namespace tovak::game {

class Cloud : public TovakBehaviour {
 public:
  engine::Ref<engine::Image> image;
  std::vector<std::string> sprites;  // each activation shows one at random

 protected:
  void OnEnable() override;
};

class CloudSpawner : public TovakBehaviour {
 public:
  static constexpr int32_t kPoolMaxSize = 30;

  // ---- layout data
  engine::Ref<BlockManager> blockManager;
  engine::Prefab<Cloud> cloudTemplate;
  engine::Ref<engine::RectTransform> cloudContainer;
  engine::Ref<engine::RectTransform> spawnPositionParent;
  int32_t minSpawnCount = 1;
  int32_t maxSpawnCount = 3;  // exclusive

  // A count drawn from [min, max) of clouds, each at a random x across the strip.
  void Spawn();
  void ResetClouds();
  int32_t ActiveCount() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::optional<ObjectPool<Cloud>> pool_;
  engine::SubscriptionSet subscriptions_;
};

}  // namespace tovak::game
