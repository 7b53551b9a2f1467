/*
 * Turns pointer, selection and interactability changes into one visible state. The event handlers
 * only store flags and then call EvaluateAndTransitionToSelectionState, where Evaluate picks the
 * state by precedence, Show drops repeats and DoStateTransition applies the look. Enabling shows
 * the current state at once without a fade, and disabling clears the flags and restores the plain
 * look.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"

namespace tovak::engine {
namespace {

Color Multiply(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }

}  // namespace

// Does not test whether the component is active and enabled; callers that need that check it
// themselves, as Slider::MayDrag does.
bool Selectable::IsInteractable() const { return interactable && IsInteractableInHierarchy(*gameObject()); }

Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic.get()); }

void Selectable::Select() {
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

// The order of the tests is the precedence. A selected control under the pointer shows Selected,
// not Highlighted, and one that is held while the pointer has left it is no longer Pressed and
// falls back to Selected or Normal.
SelectionState Selectable::Evaluate(bool groupsAllow) const {
  if (!interactable || !groupsAllow) return SelectionState::Disabled;
  if (IsPressed()) return SelectionState::Pressed;
  if (has_selection_) return SelectionState::Selected;
  if (IsHighlighted()) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

// state_ starts as Normal, so without shown_once_ a control that is Normal when enabled would
// never have its look applied. state_ is stored first, so an override of DoStateTransition already
// reads the new state.
void Selectable::Show(SelectionState state, bool instant) {
  if (shown_once_ && state == state_) return;
  shown_once_ = true;
  state_ = state;
  DoStateTransition(state, instant);
}

void Selectable::EvaluateAndTransitionToSelectionState() {
  if (!isActiveAndEnabled()) return;
  Show(Evaluate(IsInteractableInHierarchy(*gameObject())), false);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (!isActiveAndEnabled()) return;
  switch (transition) {
    case Transition::ColorTint: {
      Color c = colors.normalColor;
      switch (state) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Selected: c = colors.selectedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
      }
      if (Graphic* g = targetGraphic.get()) g->CrossFadeColor(Multiply(c, colors.colorMultiplier), instant ? 0 : colors.fadeDuration, true, true);
      break;
    }
    case Transition::SpriteSwap: {
      // Normal leaves this null, the value OnDisable also passes to return to the plain look.
      SpritePtr s;
      switch (state) {
        case SelectionState::Normal: break;
        case SelectionState::Highlighted: s = spriteState.highlightedSprite; break;
        case SelectionState::Pressed: s = spriteState.pressedSprite; break;
        case SelectionState::Selected: s = spriteState.selectedSprite; break;
        case SelectionState::Disabled: s = spriteState.disabledSprite; break;
      }
      if (Image* img = image()) img->SetOverrideSprite(s);
      break;
    }
    // Only records the trigger's name, for lastAnimationTrigger to report.
    case Transition::Animation:
      switch (state) {
        case SelectionState::Normal: last_trigger_ = animationTriggers.normalTrigger; break;
        case SelectionState::Highlighted: last_trigger_ = animationTriggers.highlightedTrigger; break;
        case SelectionState::Pressed: last_trigger_ = animationTriggers.pressedTrigger; break;
        case SelectionState::Selected: last_trigger_ = animationTriggers.selectedTrigger; break;
        case SelectionState::Disabled: last_trigger_ = animationTriggers.disabledTrigger; break;
      }
      break;
    case Transition::None:
      break;
  }
}

// The press is recorded even when the control is not interactable, so one that becomes
// interactable while still held evaluates as Pressed. Other buttons are ignored here and in
// OnPointerUp, so releasing the right button does not end a left press.
void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  if (IsInteractable()) Select();
  pointer_down_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  pointer_down_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointer_inside_ = true;
  EvaluateAndTransitionToSelectionState();
}

// pointer_down_ stays set, so dragging back in before the release shows Pressed again.
void Selectable::OnPointerExit(PointerEventData&) {
  pointer_inside_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect() {
  has_selection_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect() {
  has_selection_ = false;
  EvaluateAndTransitionToSelectionState();
}

// The canvas's lists keep a selectable while it is disabled; one that goes must leave them.
Selectable::~Selectable() { CanvasSystem::NoteStructureChanged(); }

// OnDisable cleared the selection flag, so it is read back from the event system. Resetting
// shown_once_ before Show forces the look to be applied even when the state equals the stored one.
void Selectable::OnEnable() {
  CanvasSystem::NoteComponentToggled(*this);
  shown_once_ = false;
  if (EventSystem* es = EventSystem::current()) has_selection_ = es->currentSelectedGameObject() == gameObject();
  Show(Evaluate(IsInteractableInHierarchy(*gameObject())), true);
}

// The look is reset directly because DoStateTransition does nothing once the component is
// inactive.
void Selectable::OnDisable() {
  CanvasSystem::NoteComponentToggled(*this);
  pointer_inside_ = false;
  pointer_down_ = false;
  has_selection_ = false;
  // Back to the plain look: a disabled control shows no state of its own.
  state_ = SelectionState::Normal;
  if (transition == Transition::ColorTint) {
    if (Graphic* g = targetGraphic.get()) g->CrossFadeColor(Color::white(), 0, true, true);
  } else if (transition == Transition::SpriteSwap) {
    if (Image* img = image()) img->SetOverrideSprite(nullptr);
  }
}

}  // namespace tovak::engine
