/*
 * Turns a request for a popup into a running one: take an item from the pool, set it up, gather
 * its parts into animation parameters, start the animation. That order is needed, because the
 * setup picks the decoration the parameters point to, and starting can complete at once for an
 * effect without an animation, which empties the item again. The slot-win form also plays a sound;
 * the two sprite forms are silent.
 */
#include "game/shell/widgets/floating_popup_effect_creator.h"

#include <utility>

#include "engine/core/random.h"
#include "game/shell/widgets/overlay_templates.h"
#include "game/shell/widgets/feedback_manager.h"

namespace tovak::game {

void FloatingPopupEffectCreator::Awake() {
  TovakBehaviour::Awake();
  // Has to come before the pool is built, since the pool makes its items from this template.
  if (!itemTemplate) itemTemplate = DefaultFloatingPopupTemplate();
  pool_ = ObjectPool<FloatingPopupEffectItem>(itemTemplate, transform(), kInitialPoolSize, kMaxPoolSize, true);
}

bool FloatingPopupEffectCreator::IsPlaying() const {
  for (FloatingPopupEffectItem* item : pool_.GetActiveObjects())
    if (item->IsPlaying()) return true;
  return false;
}

FloatingPopupEffectItem* FloatingPopupEffectCreator::TakeItem() { return pool_.GetObject(); }

FloatingPopupEffectItem* FloatingPopupEffectCreator::Create(EffectType effectType, const std::string& smallText,
                                                            engine::Color color, engine::Vector2 worldPosition,
                                                            engine::Vector3 scale) {
  FloatingPopupEffectItem* item = TakeItem();
  // Without an item there is no popup and no sound; the caller gets null.
  if (!item) return nullptr;
  item->Setup(effectType, smallText, color);
  // CurrentWinObject() is null for None or for a template lacking that decoration.
  const SlotTextAnimationParams params(item->transform(), item->CurrentWinObject(), item->GetCanvasGroup(),
                                       item->DisplayText(), worldPosition, scale);
  item->PlayAnimation(effectType, params);
  // Comes after the start, so an effect that refuses these parameters throws before any sound is
  // heard.
  PlaySoundByEffectType(effectType);
  return item;
}

FloatingPopupEffectItem* FloatingPopupEffectCreator::Create(engine::SpritePtr sprite, const std::string& text,
                                                            engine::Color color, engine::Vector2 worldPosition,
                                                            engine::Vector3 startScale, engine::Vector3 scale,
                                                            float upMove, float downMove, engine::Vector3 finalScale) {
  FloatingPopupEffectItem* item = TakeItem();
  if (!item) return nullptr;
  item->Setup(std::move(sprite), text, color);
  const AnimationParams params(item->transform(), worldPosition, startScale, scale, upMove, downMove, finalScale);
  item->PlayAnimation(EffectType::Default, params);
  return item;
}

FloatingPopupEffectItem* FloatingPopupEffectCreator::Create(engine::SpritePtr sprite, engine::Transform* attractor,
                                                            engine::Vector2 worldPosition, engine::Vector3 scale,
                                                            EffectType effectType,
                                                            std::function<void()> onAnimationCompleted) {
  FloatingPopupEffectItem* item = TakeItem();
  if (!item) return nullptr;
  item->Setup(std::move(sprite));
  AttractedAnimationParams params(item->transform(), attractor, worldPosition, scale);
  // Must be set before PlayAnimation, which copies the callback out of the parameters.
  params.OnAnimationCompleted = std::move(onAnimationCompleted);
  // A slot-win type refuses attractor parameters and throws; the item has then already been
  // deactivated.
  item->PlayAnimation(effectType, params);
  return item;
}

void FloatingPopupEffectCreator::PlaySoundByEffectType(EffectType effectType) {
  engine::AudioClipPtr clip;
  const auto index = static_cast<int32_t>(effectType);
  // The size check covers short lists: with three entries (0 to 2) a big win, index 3, falls
  // through to the random list.
  if (index >= 1 && index <= 3 && static_cast<size_t>(index) < effectSounds.size())
    clip = effectSounds[static_cast<size_t>(index)];
  // NOTE: an empty sound list has nothing to pick from; the popup then plays silently.
  if (!clip && !sounds.empty()) clip = sounds[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(sounds.size())))];
  // The provider is looked up only when there is a clip, so a silent popup needs no registered
  // service.
  if (clip) FeedbackManager::Provider().Feed(clip, 1, 1, false);
}

}  // namespace tovak::game
