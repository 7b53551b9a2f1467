#pragma once
// The road-crossing game's decorations, on object pools and tweens: a burst of feathers where the
// character dies (FeatherEffectSpawner with Feather), and a fish or a school of fish swimming along a
// lane (FishEffectSpawner with EffectFish). Every random value comes from the engine's random source and
// every range is uniform. Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class Feather : public TovakBehaviour {
 public:
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::Image> image;

  // From `start` to `target` (anchored positions): a random size and a flight of 0.6 to 1.1 s that turns
  // and fades it; then it goes back to its pool.
  void Animate(engine::Vector2 target, engine::Vector2 start);
  bool IsFlying() const { return animation_sequence_.IsValid() && animation_sequence_.IsActive(); }

 protected:
  void OnDisable() override { animation_sequence_.Kill(); }

 private:
  engine::Sequence animation_sequence_;
};

class FeatherEffectSpawner : public TovakBehaviour {
 public:
  static constexpr int32_t kPoolInitialSize = 10;
  static constexpr int32_t kPoolMaxSize = 20;

  engine::Prefab<Feather> featherTemplate;
  engine::Ref<engine::RectTransform> spawnParent;
  int32_t featherCount = 10;
  float spawnRadius = 100;

  // featherCount feathers from p to p + a random point of the unit disc times spawnRadius.
  void PlayFeatherEffect(engine::Vector2 position);
  ObjectPool<Feather>* Pool() { return pool_ ? &*pool_ : nullptr; }

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  void EnsurePool();
  std::optional<ObjectPool<Feather>> pool_;
};

class EffectFish : public TovakBehaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> fishObjects;  // at least three looks

  EffectFish* SetEffectFish(int32_t index);
  EffectFish* SetRandomEffectFish();
  // Swims from `start` to `end` (local positions) over `duration`, weaving by a random amplitude and
  // frequency, leaving 0.2 s later per place k in its school; then it goes back to its pool.
  void Animate(engine::Vector2 start, engine::Vector2 end, float scale, float duration, int32_t k);

 protected:
  void Awake() override;
  void OnDisable() override { move_.Kill(); }

 private:
  engine::Vector3 initial_scale_{1, 1, 1};
  engine::Vector2 along_;  // the point on the straight path
  engine::Tween move_;
};

class FishEffectSpawner : public TovakBehaviour {
 public:
  engine::Prefab<EffectFish> fishTemplate;
  engine::Ref<engine::Transform> poolParent;
  int32_t initialSize = 5;
  int32_t maxSize = 20;
  int32_t minHerdSize = 2;
  int32_t maxHerdSize = 5;
  float spread = 0.5f;
  float scaleVariation = 0.3f;
  float herdChance = 0.3f;

  // A school when a uniform draw is below herdChance, else one fish.
  void SpawnRandomFish(engine::Vector2 start, engine::Vector2 end);
  void SpawnFish(engine::Vector2 start, engine::Vector2 end);
  void SpawnHerd(engine::Vector2 start, engine::Vector2 end);
  // The start offset along x of place i in a school of n.
  static float HerdOffset(int32_t i, int32_t n, float spread) { return (static_cast<float>(i) - static_cast<float>(n) / 2) * spread; }
  // Where the fish swim: poolParent, else the spawner's own transform.
  engine::Transform* PoolParent() { return poolParent ? poolParent.get() : transform(); }
  ObjectPool<EffectFish>* Pool() { return pool_ ? &*pool_ : nullptr; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void EnsurePool();
  std::optional<ObjectPool<EffectFish>> pool_;
};

}  // namespace tovak::game
