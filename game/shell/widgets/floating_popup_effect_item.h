#pragma once
// FloatingPopupEffectItem: one floating win popup: an icon, an amount text and the win decorations, one
// per EffectType. Set up, then PlayAnimation runs the effect's animation (slot_win_animation.h) and,
// when it ends, completes: decorations off, text emptied, callbacks run, the object deactivated (which
// hands it back to its pool). Members are set by the layout; main thread only.

#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/shell/animations/effect_type.h"
#include "game/shell/animations/slot_win_animation.h"

namespace tovak::game {

class FloatingPopupEffectItem : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> displayText;
  engine::Ref<engine::CanvasGroup> canvasGroup;  // the group alpha of the win decoration
  // By EffectType value, from Default on.
  std::vector<engine::Ref<engine::GameObject>> winObjects;

  // Raised after every completion; listeners keep their subscriptions.
  engine::Event<> onAnimationComplete;

  bool IsPlaying() const;
  engine::Text* DisplayText() const { return displayText.get(); }
  engine::GameObject* CurrentWinObject() const { return current_win_object_.get(); }
  engine::CanvasGroup* GetCanvasGroup() const { return canvasGroup.get(); }

  // Each returns this item.
  FloatingPopupEffectItem& Setup(const std::string& text, engine::Color color);
  // With None no decoration; otherwise the decoration of that type becomes current and is activated.
  FloatingPopupEffectItem& Setup(EffectType effectType, const std::string& smallText, engine::Color color);
  FloatingPopupEffectItem& Setup(engine::SpritePtr sprite, const std::string& text, engine::Color color);
  // No picture hides the icon.
  FloatingPopupEffectItem& Setup(engine::SpritePtr sprite);

  // Starts the animation of `type` for `param` (a type without one completes at once). A running
  // animation is completed first, its callbacks firing once, and this popup keeps the set-up it was given
  // for the new one. With reuseAnimation the sequence is kept after it ends and later calls replay it.
  void PlayAnimation(EffectType type, const AnimationParams& param, bool reuseAnimation = false);
  // Text back to its start, decoration alpha 1, every decoration at local zero.
  void ResetObjects();
  void CompleteAnimation(const std::function<void()>& onAnimationCompleteParam);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::GameObject> current_win_object_;
  engine::Vector3 display_text_start_pos_;
  engine::Sequence sequence_;
  std::function<void()> on_completed_;  // the running animation's own completion callback
};

}  // namespace tovak::game
