#include "game/shell/widgets/floating_popup_effect_item.h"

#include <string>
#include <utility>

#include "engine/core/debug.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/animations/rect_transform_utils.h"

namespace tovak::game {

void FloatingPopupEffectItem::Awake() {
  TovakBehaviour::Awake();
  display_text_start_pos_ = displayText ? displayText->transform()->localPosition() : engine::Vector3::zero();
}

void FloatingPopupEffectItem::OnDestroy() { sequence_.Kill(); }

bool FloatingPopupEffectItem::IsPlaying() const {
  return sequence_.IsValid() && sequence_.IsActive() && sequence_.IsPlaying();
}

FloatingPopupEffectItem& FloatingPopupEffectItem::Setup(const std::string& text, engine::Color color) {
  if (displayText) {
    displayText->text = text;
    displayText->color = color;
  }
  return *this;
}

FloatingPopupEffectItem& FloatingPopupEffectItem::Setup(EffectType effectType, const std::string& smallText,
                                                        engine::Color color) {
  Setup(smallText, color);
  current_win_object_ = nullptr;
  if (effectType == EffectType::None) return *this;
  const auto index = static_cast<size_t>(static_cast<int32_t>(effectType));
  engine::GameObject* winObject = index < winObjects.size() ? winObjects[index].get() : nullptr;
  if (!winObject) {
    // A template without this decoration: the popup still plays, undecorated.
    engine::Debug::LogError("No win object for effect " + std::string(EffectTypeName(effectType)));
    return *this;
  }
  current_win_object_ = winObject;
  winObject->SetActive(true);
  return *this;
}

FloatingPopupEffectItem& FloatingPopupEffectItem::Setup(engine::SpritePtr sprite, const std::string& text,
                                                        engine::Color color) {
  Setup(std::move(sprite));
  return Setup(text, color);
}

FloatingPopupEffectItem& FloatingPopupEffectItem::Setup(engine::SpritePtr sprite) {
  if (!icon) return *this;
  // An icon without a picture would draw as a plain box.
  icon->SetEnabled(static_cast<bool>(sprite));
  icon->SetSprite(std::move(sprite));
  return *this;
}

void FloatingPopupEffectItem::PlayAnimation(EffectType type, const AnimationParams& param, bool reuseAnimation) {
  if (sequence_.IsValid()) {
    if (reuseAnimation) {
      sequence_.Rewind(true);
    } else if (sequence_.IsActive() && !sequence_.IsComplete()) {
      // NOTE: completing the old animation empties the text, turns the decorations off and deactivates
      // this object; the set-up made for the new popup is put back afterwards.
      const std::string text = displayText ? displayText->text : std::string();
      const engine::Color color = displayText ? displayText->color : engine::Color::white();
      engine::Ref<engine::GameObject> winObject = current_win_object_;
      engine::Sequence old = std::exchange(sequence_, engine::Sequence());
      old.Kill(true);
      gameObject()->SetActive(true);
      Setup(text, color);
      current_win_object_ = winObject;
      if (winObject) winObject->SetActive(true);
    } else {
      sequence_ = engine::Sequence();
    }
  }

  auto* rect = dynamic_cast<engine::RectTransform*>(transform());
  const float factor = type == EffectType::SlotBigWin ? 4.5f : 2.0f;
  const engine::Vector3 start{param.StartWorldPosition.x, param.StartWorldPosition.y, transform()->position().z};
  transform()->SetPosition(rect ? RectTransformUtils::ClampWorldPositionToScreenHorizontal(start, rect, factor) : start);
  transform()->SetLocalScale(param.StartScale);
  ResetObjects();

  if (reuseAnimation && sequence_.IsValid() && sequence_.IsActive()) {
    sequence_.Play();
    return;
  }

  // NOTE: kept in a member, so the completion callback captures only this popup and fits the
  // callback's own storage: a popup per landing allocates nothing for it.
  on_completed_ = param.OnAnimationCompleted;
  const ISlotAnimation* animation = WinAnimationFactory::Shared(type);
  if (!animation) {
    sequence_ = engine::Sequence();
    CompleteAnimation(std::function<void()>(on_completed_));
    return;
  }
  engine::Sequence steps;
  try {
    steps = animation->GetAnimationSequence(param);
  } catch (...) {
    // Parameters of the wrong kind: the popup goes back to its pool rather than staying out unseen.
    sequence_ = engine::Sequence();
    gameObject()->SetActive(false);
    throw;
  }
  sequence_ = engine::tween::NewSequence();
  sequence_.SetLink(gameObject());
  if (reuseAnimation) sequence_.SetAutoKill(false);
  // The callback is copied first: it may start a new popup on this item, which replaces it.
  sequence_.Append(steps).OnComplete([this] { CompleteAnimation(std::function<void()>(on_completed_)); });
  sequence_.Play();
}

void FloatingPopupEffectItem::ResetObjects() {
  if (displayText) displayText->transform()->SetLocalPosition(display_text_start_pos_);
  if (canvasGroup) canvasGroup->alpha = 1;
  for (const engine::Ref<engine::GameObject>& winObject : winObjects)
    if (winObject) winObject->transform()->SetLocalPosition(engine::Vector3::zero());
}

void FloatingPopupEffectItem::CompleteAnimation(const std::function<void()>& onAnimationCompleteParam) {
  for (const engine::Ref<engine::GameObject>& winObject : winObjects)
    if (winObject) winObject->SetActive(false);
  if (displayText) displayText->text.clear();
  if (onAnimationCompleteParam) onAnimationCompleteParam();
  onAnimationComplete.Invoke();
  gameObject()->SetActive(false);
}

}  // namespace tovak::game
