#pragma once
// SteppedBoardSelector: the board options as the whole-number steps of a slider, the option buttons
// beside it. Dragging shows each step's name; a step past the last open option snaps to the next one
// (the one a video unlocks), locks the slider and plays that option's unlock video, at once or on release
// when the remote switch "rewarded_lock_clickable" lets the handle go further. A failed video puts the
// handle back on the last step reached without one, and so does a video that fails to load. Main thread
// only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/slider.h"
#include "game/mainmenu/button_group_selectors.h"
#include "game/shell/widgets/small_ui_components.h"

namespace tovak::game {

class SteppedBoardSelector : public BoardSelector {
 public:
  // ---- layout data
  engine::Ref<engine::Slider> slider;     // whole-number steps, one per option
  // Reports every time the finger lets go of the slider, after a drag of the handle or a tap on the
  // track; it sits on the slider's object or below it (the handle). Each release selects the step the
  // handle ends on.
  engine::Ref<SliderEventRelay> relay;

  engine::Slider* GetSlider() const { return slider.get(); }

  // The button-group set-up, then the slider: one step per option, on the selected one (silently),
  // interactable, its slide area fitted to the option buttons. Main thread, by the selection controller.
  void Setup(int32_t itemCount, const std::vector<std::string>& descriptions, int32_t selectedIndex,
             int32_t lastUnlockedIndex) override;

  // Fits the handle's slide area so that each step sits beside its option button: inset along the
  // slider's axis by half an option's share of the container, less half the handle.
  void AdjustSliderAreaByItems();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRewardedVideoShowComplete(bool isSuccess) override;

 private:
  void OnSliderValueChanged(float value);
  void OnHandleRelease();
  // The item of `index` is selected, every other one deselected.
  void UpdateSelectionItem(int32_t index);
  // Until the video's result: a load that fails ends the request with no result, which counts as a
  // failed video, so the slider is not left locked.
  void FollowLoadOf(int32_t index);
  bool IsRewardedLockClickable() const;

  int32_t last_valid_value_ = 0;
  // NOTE: the slider clamps its value, announcing it, when a set-up lowers its maximum; that is no drag.
  bool setting_up_ = false;
  engine::Subscription index_changed_;
  engine::SubscriptionSet slider_subscriptions_;
  engine::Subscription pending_load_;
};

}  // namespace tovak::game
