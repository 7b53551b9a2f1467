/*
 * Turns slider movement and release into board selections. A value change updates the displayed
 * option, and a release either commits an open step or snaps to the first locked one and waits for
 * its video. From that snap the slider stays non-interactable until a video result, a failed load
 * or a new Setup, and last_valid_value_ holds the step to return to.
 */
#include "game/mainmenu/slider_selectors.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/config/game_configs.h"

namespace tovak::game {

void SteppedBoardSelector::Start() {
  BoardSelector::Start();
  // Kept across disable and enable, unlike the slider subscriptions, which OnDisable clears and
  // OnEnable makes again.
  index_changed_ = OnIndexChanged.Subscribe([this](int32_t index) { UpdateSelectionItem(index); });
}

void SteppedBoardSelector::OnEnable() {
  BoardSelector::OnEnable();
  if (SliderEventRelay* released = relay.get())
    slider_subscriptions_.Add(released->OnHandleReleased.Subscribe([this] { OnHandleRelease(); }));
  if (engine::Slider* steps = slider.get())
    slider_subscriptions_.Add(steps->onValueChanged.Subscribe([this](float value) { OnSliderValueChanged(value); }));
}

void SteppedBoardSelector::OnDisable() {
  // A load that fails while the selector is hidden is no longer heard, so a locked slider stays
  // locked until the next Setup.
  pending_load_.Reset();
  slider_subscriptions_.Clear();
  BoardSelector::OnDisable();
}

void SteppedBoardSelector::Setup(int32_t itemCount, const std::vector<std::string>& descriptions,
                                 int32_t selectedIndex, int32_t lastUnlockedIndex) {
  BoardSelector::Setup(itemCount, descriptions, selectedIndex, lastUnlockedIndex);
  if (engine::Slider* steps = slider.get()) {
    setting_up_ = true;
    // The maximum goes first, so the selected index is set within the new range. Going from five
    // options to three clamps a value of 4 to 2; without the flag, that announcement would count
    // as a drag past the last open step and could request a video.
    steps->SetMaxValue(static_cast<float>(itemCount - 1));
    steps->SetValueWithoutNotify(static_cast<float>(selectedIndex));
    setting_up_ = false;
    // A snap still waiting for its video ends here: that video's result goes to the replaced companion.
    pending_load_.Reset();
    steps->interactable = true;
  }
  Select(selectedIndex);
  // Replaces the fallback of the previous set-up, whose step may not exist among the new options.
  last_valid_value_ = selectedIndex;
  AdjustSliderAreaByItems();
}

void SteppedBoardSelector::AdjustSliderAreaByItems() {
  engine::Slider* steps = slider.get();
  engine::RectTransform* handle = steps ? steps->handleRect.get() : nullptr;
  engine::Transform* parent = handle ? handle->parent() : nullptr;
  auto* area = dynamic_cast<engine::RectTransform*>(parent);
  // Leaving on an empty list also keeps the division by the item count below from dividing by
  // zero.
  if (!area || !itemContainer || items.empty()) return;
  const engine::Slider::Direction direction = steps->direction();
  const bool vertical = direction == engine::Slider::Direction::BottomToTop ||
                        direction == engine::Slider::Direction::TopToBottom;
  // Returns a reference, so the same code reads and writes x or y, and the offsets across the
  // slider's axis keep their values.
  auto along = [vertical](engine::Vector2& v) -> float& { return vertical ? v.y : v.x; };
  engine::Vector2 containerSize = itemContainer->rect().size();
  engine::Vector2 handleSize = handle->rect().size();
  // With a 1000 px container, five options and a 40 px handle, a is 100 and b is 20. The offsets
  // become 80 and -120, which leaves 800 px of a stretched area: four steps of 200, one option's
  // share each.
  const float a = along(containerSize) / (2.0f * static_cast<float>(items.size()));
  const float b = along(handleSize) / 2.0f;
  engine::Vector2 lower = area->offsetMin();
  engine::Vector2 upper = area->offsetMax();
  along(lower) = a - b;
  along(upper) = -a - b;
  area->SetOffsetMin(lower);
  area->SetOffsetMax(upper);
}

void SteppedBoardSelector::OnSliderValueChanged(float value) {
  if (setting_up_) return;
  const auto index = static_cast<int32_t>(value);
  UpdateSelection(index);
  // Without clickable locks the snap happens in mid-drag, as if the finger had let go here.
  if (!IsRewardedLockClickable() && index > last_unlocked_index_) OnHandleRelease();
}

void SteppedBoardSelector::OnHandleRelease() {
  engine::Slider* steps = slider.get();
  // After a mid-drag snap the finger's real release still arrives; the lock makes it a no-op, so
  // the video is not requested twice.
  if (!steps || !steps->interactable) return;
  auto value = static_cast<int32_t>(steps->value());
  if (value > last_unlocked_index_) {
    // However far the handle went, it lands one past the last open step: with 1 unlocked, a
    // release at 4 gives 2. last_valid_value_ stays untouched, so a failure can go back to it.
    value = last_unlocked_index_ + 1;
    steps->SetValueWithoutNotify(static_cast<float>(value));
    steps->interactable = false;
    FollowLoadOf(value);  // before the press: a load may fail at once
  } else {
    last_valid_value_ = value;
  }
  Select(value);
}

void SteppedBoardSelector::UpdateSelectionItem(int32_t index) {
  // NOTE: by a copy, as selecting an open option sets this selector up again and replaces the list.
  const std::vector<engine::Ref<BoardSelectionItem>> shown = items;
  for (const engine::Ref<BoardSelectionItem>& ref : shown) {
    BoardSelectionItem* item = ref.get();
    // Checked on each pass, because a set-up during the loop may have replaced the items behind
    // the copied refs.
    if (!item) continue;
    if (item->index == index) item->Select();
    else item->Deselect();
  }
}

void SteppedBoardSelector::FollowLoadOf(int32_t index) {
  pending_load_.Reset();
  for (const engine::Ref<BoardSelectionItem>& ref : items) {
    BaseRewardedVideoBtn* button = ref && ref->index == index ? ref->rewardedButton.get() : nullptr;
    if (!button) continue;
    pending_load_ = button->VideoLoadCompleted.Subscribe([this](const RewardedVideoLoadCompleteArgs& args) {
      // A successful load needs nothing here, as the video's own result follows.
      if (!args.IsSuccess()) OnRewardedVideoShowComplete(false);
    });
    return;
  }
}

void SteppedBoardSelector::OnRewardedVideoShowComplete(bool isSuccess) {
  pending_load_.Reset();
  engine::Slider* steps = slider.get();
  // A result that comes while the selector is inactive is handled as a failure. The handle moves
  // back silently, so the return is not taken for a drag; on success the value and selection stay
  // as they are.
  if (!isSuccess || !IsActive()) {
    if (steps) steps->SetValueWithoutNotify(static_cast<float>(last_valid_value_));
    Select(last_valid_value_);
  }
  if (steps) steps->interactable = true;
}

bool SteppedBoardSelector::IsRewardedLockClickable() const {
  // Without a configuration the locks count as not clickable, so the handle snaps at once.
  const GameConfigs* configs = Configs();
  return configs && configs->IsRewardedLockClickable();
}

}  // namespace tovak::game
