#pragma once
// FloatingPopupEffectCreator: the component a game screen holds to float popups up from a spot: a slot
// win's amount, an icon with a text, or an icon that flies to an attractor. It pools its items under its
// own transform (50 made when created, at most 100, the oldest handed out again when all are in use),
// sets one up per request, starts its animation and plays the effect's sound through the feedback
// service. Members are set by the layout before the component is created; main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "engine/ui/sprite.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/shell/animations/effect_type.h"
#include "game/shell/widgets/floating_popup_effect_item.h"

namespace tovak::game {

class FloatingPopupEffectCreator : public TovakBehaviour {
 public:
  static constexpr int32_t kInitialPoolSize = 50;
  static constexpr int32_t kMaxPoolSize = 100;

  // ---- layout data
  engine::Prefab<FloatingPopupEffectItem> itemTemplate;  // the built-in one when unset
  // One is picked at random when the effect has no sound of its own.
  std::vector<engine::AudioClipPtr> sounds;
  // By EffectType value; only the three slot wins (1 to 3) are read.
  std::vector<engine::AudioClipPtr> effectSounds;

  // True while any active popup plays.
  bool IsPlaying() const;

  // Each returns the popup it started. The feedback service must be registered for the slot-win form,
  // which plays a sound.
  // The slot-win text popup.
  FloatingPopupEffectItem* Create(EffectType effectType, const std::string& smallText, engine::Color color,
                                  engine::Vector2 worldPosition, engine::Vector3 scale);
  // The icon-and-text popup that rises and shrinks away; no sound.
  FloatingPopupEffectItem* Create(engine::SpritePtr sprite, const std::string& text, engine::Color color,
                                  engine::Vector2 worldPosition, engine::Vector3 startScale, engine::Vector3 scale,
                                  float upMove, float downMove, engine::Vector3 finalScale);
  // The icon that flies to `attractor`; onAnimationCompleted runs when it has arrived. No sound.
  FloatingPopupEffectItem* Create(engine::SpritePtr sprite, engine::Transform* attractor,
                                  engine::Vector2 worldPosition, engine::Vector3 scale,
                                  EffectType effectType = EffectType::ReactiveAttractMove,
                                  std::function<void()> onAnimationCompleted = {});

  // The slot win's own clip, else one of `sounds` at random; nothing when both give none.
  void PlaySoundByEffectType(EffectType effectType);

  const ObjectPool<FloatingPopupEffectItem>& Pool() const { return pool_; }

 protected:
  void Awake() override;

 private:
  FloatingPopupEffectItem* TakeItem();

  ObjectPool<FloatingPopupEffectItem> pool_;
};

}  // namespace tovak::game
