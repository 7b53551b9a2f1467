/*
 * Fills the sky from events of the block manager: a successful landing spawns a few pooled clouds,
 * and a tower reset or disabling the spawner switches the active ones off. Awake builds the pool
 * from the layout data, and without it the other methods do nothing. A cloud picks its picture
 * when it is activated, so a reused one can change its look.
 */
#include "game/games/towerblock/cloud_spawner.h"

#include "engine/core/random.h"
#include "engine/ui/picture_sprite.h"
#include "game/shell/animations/rect_transform_utils.h"

namespace tovak::game {

void Cloud::OnEnable() {
  // The empty check matters because a draw from an empty range would still index the list.
  if (image && !sprites.empty())
    engine::ShowPicture(image.get(), sprites[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(sprites.size())))]);
}

void CloudSpawner::Awake() {
  TovakBehaviour::Awake();
  if (cloudTemplate && spawnPositionParent) pool_.emplace(cloudTemplate, spawnPositionParent.get(), 0, kPoolMaxSize, true);
}

void CloudSpawner::OnEnable() {
  // Cleared first, so that enabling again never leaves two handlers spawning for one landing.
  subscriptions_.Clear();
  if (!blockManager) return;
  engine::Ref<CloudSpawner> self(this);
  subscriptions_.Add(blockManager->OnBlockLandedEvent.Subscribe([self](bool isSuccess) {
    if (self && isSuccess) self->Spawn();
  }));
  subscriptions_.Add(blockManager->OnTowerReset.Subscribe([self] {
    if (self) self->ResetClouds();
  }));
}

void CloudSpawner::OnDisable() {
  subscriptions_.Clear();
  ResetClouds();
}

void CloudSpawner::Spawn() {
  if (!pool_ || !spawnPositionParent) return;
  // The upper bound is exclusive: with 1 and 3 the count is 1 or 2.
  const int32_t count = engine::Random::Range(minSpawnCount, maxSpawnCount);
  for (int32_t i = 0; i < count; ++i) {
    Cloud* cloud = pool_->GetObject();
    if (!cloud) return;
    auto* rect = engine::AsRectTransform(cloud->transform());
    // Placed in the strip's own space first, then handed to the container with its world position
    // kept, so it appears over the strip wherever the container has moved.
    rect->SetParent(spawnPositionParent.get(), false);
    rect->SetAnchoredPosition(RectTransformUtils::GenerateRandomPositionIn(spawnPositionParent.get()));
    if (cloudContainer) rect->SetParent(cloudContainer.get(), true);
  }
}

void CloudSpawner::ResetClouds() {
  if (!pool_) return;
  for (Cloud* cloud : pool_->GetActiveObjects()) cloud->gameObject()->SetActive(false);
}

int32_t CloudSpawner::ActiveCount() const { return pool_ ? static_cast<int32_t>(pool_->GetActiveObjects().size()) : 0; }

}  // namespace tovak::game
