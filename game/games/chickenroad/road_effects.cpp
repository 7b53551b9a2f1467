/*
 * Plays short-lived feathers and fish taken from object pools. A spawner builds its pool in
 * Start() or at the first effect, whichever comes first, and gives each object a random flight
 * through Animate(). A finished flight deactivates its own object, so Animate() has to set
 * position and scale anew for each use. The tween callbacks hold weak handles and do nothing once
 * their object is gone.
 */
#include "game/games/chickenroad/road_effects.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"

namespace tovak::game {

// ---- feathers

void Feather::Animate(engine::Vector2 target, engine::Vector2 start) {
  // Ends a flight that may still be running, so that two sequences never move the same rect.
  animation_sequence_.Kill();
  engine::RectTransform* rect = rectTransform.get();
  if (!rect) return;
  rect->SetAnchoredPosition(start);
  // The last flight faded the image to alpha 0; without this a reused feather would stay
  // invisible.
  if (image) image->color = engine::Color::white();
  const float size = engine::Random::Range(0.7f, 1.3f);
  rect->SetLocalScale({size, size, size});
  const float duration = engine::Random::Range(0.6f, 1.1f);
  const float angle = engine::Random::Range(-180.0f, 180.0f);
  engine::Ref<Feather> self(this);
  animation_sequence_ = engine::tween::NewSequence()
                            .Append(engine::tween::AnchoredPositionTo(rect, target, duration).SetEase(engine::Ease::OutQuad))
                            .Join(engine::tween::LocalRotateTo(rect, {0, 0, angle}, duration).SetEase(engine::Ease::OutSine));
  // Joined, so the fade runs beside the flight and ends with it; the callback appended next then
  // hides a feather that is already transparent.
  if (image) animation_sequence_.Join(engine::tween::FadeTo(image.get(), 0, duration));
  animation_sequence_.AppendCallback([self] {
    if (self) self->gameObject()->SetActive(false);
  });
  animation_sequence_.SetLink(gameObject());
}

// Without a template pool_ stays empty and the effects return early. Feathers hang under
// spawnParent, or under the spawner itself if none is set.
void FeatherEffectSpawner::EnsurePool() {
  if (!pool_ && featherTemplate)
    pool_.emplace(featherTemplate, spawnParent ? spawnParent.get() : transform(), kPoolInitialSize, kPoolMaxSize, true);
}

void FeatherEffectSpawner::Start() { EnsurePool(); }

// Emptying pool_ after disposing of it lets EnsurePool() build a new pool when the next effect is
// played.
void FeatherEffectSpawner::OnDisable() {
  if (pool_) pool_->Dispose();
  pool_.reset();
}

void FeatherEffectSpawner::PlayFeatherEffect(engine::Vector2 position) {
  EnsurePool();
  if (!pool_) return;
  for (int32_t i = 0; i < featherCount; ++i) {
    Feather* feather = pool_->GetObject();
    if (!feather) continue;
    // A uniform point inside the unit disc.
    const float angle = engine::Random::Range(0.0f, 2 * engine::Mathf::PI);
    // The root spreads the points evenly over the area: half the radius encloses a quarter of the
    // disc, and a draw of 0.25 gives sqrt(0.25) = 0.5. The plain draw as radius would crowd the
    // centre.
    const float radius = std::sqrt(engine::Random::value());
    const engine::Vector2 u{radius * std::cos(angle), radius * std::sin(angle)};
    feather->Animate({position.x + u.x * spawnRadius, position.y + u.y * spawnRadius}, position);
  }
}

// ---- fish

void EffectFish::Awake() {
  TovakBehaviour::Awake();
  // Animate() scales from this stored value; multiplying the current scale instead would compound
  // with each reuse.
  initial_scale_ = transform()->localScale();
}

// Shows the look at index and hides the others; an index outside the list hides them all.
EffectFish* EffectFish::SetEffectFish(int32_t index) {
  for (size_t i = 0; i < fishObjects.size(); ++i)
    if (fishObjects[i]) fishObjects[i]->SetActive(static_cast<int32_t>(i) == index);
  return this;
}

EffectFish* EffectFish::SetRandomEffectFish() {
  return SetEffectFish(engine::Random::Range(0, static_cast<int>(fishObjects.size())));
}

void EffectFish::Animate(engine::Vector2 start, engine::Vector2 end, float scale, float duration, int32_t k) {
  move_.Kill();
  engine::Transform* t = transform();
  t->SetLocalPosition({start.x, start.y, 0});
  t->SetLocalScale({initial_scale_.x * scale, initial_scale_.y * scale, initial_scale_.z * scale});
  t->SetLocalEulerAngles({0, 0, engine::Random::Range(-10.0f, 10.0f)});
  const float amplitude = engine::Random::Range(0.1f, 0.3f);
  const float frequency = engine::Random::Range(3.0f, 6.0f);
  // A herd passes each fish's number as k, so the fish set off one after another: number 3 waits
  // 0.6 to 0.9 seconds. The same k shifts the phase of the weave below, which keeps neighbours
  // from bobbing in step.
  const float delay = engine::Random::Range(0.0f, 0.3f) + 0.2f * static_cast<float>(k);
  // Holds the point on the straight path, which the tween reads back. Reading the drawn position
  // instead would feed the weave into the path.
  along_ = start;
  engine::Ref<EffectFish> self(this);
  // The tween moves the point on the straight path; the fish is drawn off it by the weave.
  move_ = engine::tween::To([self] { return self ? self->along_ : engine::Vector2{}; },
                            [self, amplitude, frequency, k](engine::Vector2 at) {
                              if (!self) return;
                              self->along_ = at;
                              const float weave = amplitude * std::sin(engine::Time::time() * frequency + static_cast<float>(k));
                              self->transform()->SetLocalPosition({at.x, at.y + weave, 0});
                            },
                            end, duration)
              .SetEase(engine::Ease::Linear)
              .SetDelay(delay)
              .SetLink(gameObject())
              .OnComplete([self] {
                if (self) self->gameObject()->SetActive(false);
              });
}

void FishEffectSpawner::EnsurePool() {
  if (!pool_ && fishTemplate) pool_.emplace(fishTemplate, PoolParent(), initialSize, maxSize, true);
}

void FishEffectSpawner::Start() { EnsurePool(); }

void FishEffectSpawner::OnDestroy() {
  if (pool_) pool_->ResetPool();
}

void FishEffectSpawner::SpawnRandomFish(engine::Vector2 start, engine::Vector2 end) {
  // At a herdChance of 0 no draw lies below it, so single fish are spawned.
  if (engine::Random::value() < herdChance) SpawnHerd(start, end);
  else SpawnFish(start, end);
}

void FishEffectSpawner::SpawnFish(engine::Vector2 start, engine::Vector2 end) {
  EnsurePool();
  if (!pool_) return;
  const float scale = 1 + engine::Random::Range(-scaleVariation, scaleVariation);
  if (EffectFish* fish = pool_->GetObject()) fish->SetRandomEffectFish()->Animate(start, end, scale, engine::Random::Range(5.0f, 9.0f), 0);
}

void FishEffectSpawner::SpawnHerd(engine::Vector2 start, engine::Vector2 end) {
  EnsurePool();
  if (!pool_) return;
  // The upper bound of the integer range is exclusive, so the + 1 lets maxHerdSize itself come up.
  const int32_t n = engine::Random::Range(minHerdSize, maxHerdSize + 1);
  // Drawn once before the loop, so the whole herd shares one look, while scale and duration differ
  // from fish to fish.
  const int32_t look = engine::Random::Range(0, 3);
  for (int32_t i = 0; i < n; ++i) {
    const float offset = engine::Random::Range(-spread / 2, spread / 2);
    EffectFish* fish = pool_->GetObject();
    if (!fish) continue;
    const float scale = 1 + engine::Random::Range(-scaleVariation, scaleVariation);
    // Only the starting points are spread out; the fish of a herd all head for the same end.
    fish->SetEffectFish(look)->Animate({start.x + HerdOffset(i, n, spread), start.y + offset}, end, scale,
                                       engine::Random::Range(5.0f, 9.0f), i);
  }
}

}  // namespace tovak::game
