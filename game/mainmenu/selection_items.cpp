/*
 * Turns presses on option buttons into selections, bus events or unlock videos, and turns states
 * into visuals. Select calls the virtual UpdateSelection; in a risk or board item that only raises
 * an event, which comes back through OnSelectionIndexChanged and SetupState to the base
 * UpdateSelection, where the tweens start.
 */
#include "game/mainmenu/selection_items.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/foundation/events/event_bus.h"
#include "game/shell/config/game_configs.h"

namespace tovak::game {

namespace {
constexpr float kSelectionTweenSeconds = 0.1f;
}

// ---- BaseSelectionItem

void BaseSelectionItem::SetDescription(const std::string& description) {
  for (const engine::Ref<engine::Text>& ref : descriptionTexts)
    if (engine::Text* text = ref.get()) text->text = description;
}

engine::RectTransform* BaseSelectionItem::MyRect() {
  // The result is kept once found; a lookup that found nothing is repeated on the next call.
  if (!my_rect_) my_rect_ = GetComponent<engine::RectTransform>();
  return my_rect_.get();
}

engine::Color BaseSelectionItem::CurrentColor() const { return is_selected_ ? selectedColor : unselectedColor; }

void BaseSelectionItem::Select() {
  if (!is_selected_) UpdateSelection(static_cast<int32_t>(SelectionType::Selected));
}

void BaseSelectionItem::Deselect() {
  if (is_selected_) UpdateSelection(static_cast<int32_t>(SelectionType::NotSelected));
}

void BaseSelectionItem::UpdateSelection(int32_t value) {
  // Set before anything else because the base colour, the fade target and the OnSelectionUpdated
  // hook all read it. Button states arrive here as numbers too, so Rewarded (2) clears the flag.
  is_selected_ = value == static_cast<int32_t>(SelectionType::Selected);
  engine::Image* image = selectedImage.get();
  if (image) engine::tween::Kill(image);
  for (const engine::Ref<engine::Text>& ref : descriptionTexts)
    if (engine::Text* text = ref.get()) engine::tween::Kill(text);

  if (useColorChangeBySelection) {
    const engine::Color color = CurrentColor();
    for (const engine::Ref<engine::Text>& ref : descriptionTexts)
      if (engine::Text* text = ref.get())
        engine::tween::ColorTo(text, color, kSelectionTweenSeconds).SetEase(engine::Ease::InSine);
  }
  if (image) engine::tween::FadeTo(image, is_selected_ ? 1.0f : 0.0f, kSelectionTweenSeconds).SetEase(engine::Ease::InSine);
  OnSelectionUpdated(value);
}

// ---- BaseButtonRewardedSelectionItem

engine::Color BaseButtonRewardedSelectionItem::CurrentColor() const {
  return current_state_ == ButtonType::Selected || current_state_ == ButtonType::Rewarded ? selectedColor
                                                                                          : unselectedColor;
}

void BaseButtonRewardedSelectionItem::Select() {
  if (IsSelected()) return;
  switch (current_state_) {
    case ButtonType::NotSelected:
    case ButtonType::Selected:
      UpdateSelection(static_cast<int32_t>(SelectionType::Selected));
      return;
    case ButtonType::Locked:
    case ButtonType::FirstLocked:
      if (!IsRewardedLockClickable()) return;
      [[fallthrough]];
    case ButtonType::Rewarded:
      if (BaseRewardedVideoBtn* button = rewardedButton.get()) button->OnWatchRewardClicked();
      return;
  }
}

void BaseButtonRewardedSelectionItem::SetupState(ButtonType state) {
  current_state_ = state;
  stateTransforms.SetState(state);
  // Named explicitly to bypass the override of the risk and board items, which would raise their
  // event and draw nothing.
  BaseSelectionItem::UpdateSelection(static_cast<int32_t>(state));
}

void BaseButtonRewardedSelectionItem::UpdateState(ButtonType state) {
  UpdateSelection(static_cast<int32_t>(state));
  SetupState(state);
}

// For index 2 with item 0 selected, item 0 becomes NotSelected and item 2 Selected; the others
// keep their states.
void BaseButtonRewardedSelectionItem::OnSelectionIndexChanged(int32_t selectedIndex) {
  if (current_state_ == ButtonType::Selected) {
    if (index != selectedIndex) SetupState(ButtonType::NotSelected);
  } else if (index == selectedIndex) {
    SetupState(ButtonType::Selected);
  }
}

bool BaseButtonRewardedSelectionItem::IsRewardedLockClickable() const {
  // Without configs the locked options do not react to a press.
  const GameConfigs* configs = Configs();
  return configs && configs->IsRewardedLockClickable();
}

// ---- BoardSelectionItem

void BoardSelectionItem::OnSelectionUpdated(int32_t) {
  if (engine::CanvasGroup* group = canvasGroup.get()) group->blocksRaycasts = !IsSelected();
}

}  // namespace tovak::game
