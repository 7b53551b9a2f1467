#pragma once
// Selectable: the base of the controls (Button, Toggle, Slider, InputField). It tracks the pointer over it
// and on it, and shows its state through its transition: a colour tint of the target graphic, a sprite swap
// of the target image, or an animation trigger (recorded for the object's animator).
//
// A control takes input when it is interactable, active and enabled and every canvas group above allows
// interaction; otherwise it shows Disabled. Members are set by the layout or by scripts; a change of
// `interactable` or of a canvas group shows at the next canvas update. Main thread only.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/ui/event_data.h"
#include "engine/ui/sprite.h"

namespace tovak::engine {

class Graphic;
class Image;

enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

struct SpriteState {
  SpritePtr highlightedSprite;
  SpritePtr pressedSprite;
  SpritePtr selectedSprite;
  SpritePtr disabledSprite;
};

struct AnimationTriggers {
  std::string normalTrigger = "Normal";
  std::string highlightedTrigger = "Highlighted";
  std::string pressedTrigger = "Pressed";
  std::string selectedTrigger = "Selected";
  std::string disabledTrigger = "Disabled";
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };

  ~Selectable() override;

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;
  AnimationTriggers animationTriggers;
  Ref<Graphic> targetGraphic;

  // Takes input: interactable itself and allowed by every CanvasGroup up the hierarchy.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const { return state_; }
  // The trigger an Animation transition set last; empty before the first.
  const std::string& lastAnimationTrigger() const { return last_trigger_; }
  // The target graphic as an image, or null.
  Image* image() const;
  // Makes this the event system's selected object.
  void Select();

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnSelect() override;
  void OnDeselect() override;

 protected:
  // Shows a state; the base applies the transition.
  virtual void DoStateTransition(SelectionState state, bool instant);
  // Recomputes the state from the pointer and the interactable flags and shows it when it changed.
  void EvaluateAndTransitionToSelectionState();
  bool IsPressed() const { return isActiveAndEnabled() && pointer_inside_ && pointer_down_; }
  bool IsHighlighted() const { return isActiveAndEnabled() && pointer_inside_ && !pointer_down_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CanvasSystem;
  SelectionState Evaluate(bool groupsAllow) const;
  void Show(SelectionState state, bool instant);

  bool pointer_inside_ = false;
  bool pointer_down_ = false;
  bool has_selection_ = false;
  bool shown_once_ = false;
  SelectionState state_ = SelectionState::Normal;
  std::string last_trigger_;
};

}  // namespace tovak::engine
