#pragma once
// BaseWheel: the machine every prize wheel runs on, one page of the wheel menu's tab group. It lays the
// slices of its WheelModel out (one new slice per frame, views reused), draws the winning slice, turns
// the wheel onto it with the tick sound and the running lights, dims every other slice, and 1.5 s after
// the wheel stops switches to its complete state and raises SpinComplete. What a wheel pays, when it may
// spin and how a spin is bought belong to the wheel kinds deriving from it.
//
// A model that cannot be drawn from (none, no slices, no positive chance) is never offered: the spin
// button shows WaitResponse instead of Spin, and a spin that fails to draw falls back to the start state.
//
// States: Start (waiting) -> Spin() -> Running (button Loading, then SpinInProgress) -> the wheel stops
// -> 1.5 s -> Complete (SpinComplete) -> the wheel kind pays and returns to Start. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/sprite.h"
#include "game/account/chance_info_panel.h"
#include "game/account/wheel_model.h"
#include "game/foundation/collections/state_by.h"
#include "game/foundation/events/products.h"
#include "game/meta/wheels/wheel_slice_item.h"
#include "game/meta/wheels/wheel_spin_controller.h"
#include "game/meta/wheels/wheel_spin_sfx.h"
#include "game/shell/widgets/tab_controller.h"
#include "game/tutorial/click_assist.h"

namespace tovak::game {

class BaseWheel : public BaseTab {
 public:
  enum class WheelType : int32_t { Free = 0, Special = 1 };
  enum class SpinState : int32_t { Start = 0, Running = 1, Complete = 2 };
  // The look of the spin button. Spin: button and page take input; WaitTime and WaitResponse: only the
  // page; Loading: neither; Buy and SpinInProgress leave both as they are.
  enum class SpinButtonState : int32_t { Buy = 0, Spin = 1, WaitTime = 2, Loading = 3, WaitResponse = 4, SpinInProgress = 5 };

  static constexpr float kTickSeconds = 3.8f;     // the ticking of one spin
  static constexpr int kCompleteDelayMs = 1500;   // from the wheel stopping to the complete state

  // ---- layout data
  engine::Ref<BaseWheelController> wheelController;  // new slices are made under it
  engine::Ref<WheelSpinAssistProvider> spinAssistProvider;
  engine::Ref<ChanceInfoPanel> chanceInfoPanel;
  StateBy<SpinState, engine::GameObject> uiStates;
  StateBy<SpinButtonState, engine::GameObject> spinButtonStates;
  std::vector<engine::Color> sliceColors;  // slice i takes entry i modulo the length, unless it has its own
  engine::Ref<engine::Button> spinButton;
  engine::Prefab<FortuneWheelItem> sliceTemplate;
  engine::Ref<engine::Transform> splitterParent;
  engine::Ref<engine::Transform> blackFilterParent;
  engine::Ref<engine::Transform> rewardIconParent;
  engine::Ref<engine::CanvasGroup> canvasGroup;  // the page's
  engine::SpritePtr splitterSprite;
  engine::Ref<WheelSpinSfx> wheelSpinSfx;

  // Raised once the winning slice is drawn and the turn has started.
  engine::Event<> OnSpinStart;
  // Raised when the complete state is reached, with TWheel().
  engine::Event<WheelType> SpinComplete;

  // ---- the wheel kind's
  // The wheel's slices; may be null (nothing configured).
  virtual std::shared_ptr<const WheelModel> Model() const = 0;
  virtual WheelType TWheel() const = 0;
  // Pays a won reward.
  virtual void ClaimReward(const ProductItem& reward, bool isRewarded) = 0;

  // Start state, button Loading, then the layout routine (GenerateSpinMachine) restarted.
  virtual void Initialize();
  // The colour of slice `index`: sliceColors at index modulo its length (white without colours).
  virtual engine::Color GetColor(int32_t index) const;
  // Starts a spin; false when one runs or the model cannot be drawn from.
  virtual bool Spin();

  // Shows the look and sets the button's and the page's input as the state says; the click assist
  // points at the spin button exactly while the state is Spin. Spin asked of a model that cannot be drawn
  // from shows WaitResponse.
  void UpdateSpinButton(SpinButtonState state);
  void SetUIState(bool spinButtonActive, bool canvasGroupActive);
  // Shows the chance panel: each reward amount, highest first, with its displayed chance.
  void OnInfoButtonClicked();

  // The model has a slice and a positive total chance within 32 bits.
  bool CanDraw() const;
  // The slice drawn by the current spin; none before the draw and after an enable.
  const std::optional<FortuneWheelItemModel>& Response() const { return response_; }
  // A copy of Model().Items (empty without a model).
  std::vector<FortuneWheelItemModel> ItemModels() const;
  // Degrees per slice: 360 / the slice count (0 without slices).
  float AngleInterval() const;
  bool IsSpinning() const { return uiStates.State() == SpinState::Running; }
  SpinButtonState ButtonState() const { return spinButtonStates.State(); }
  // The slice views made so far, in slice order; views past the slice count are inactive.
  const std::vector<engine::Ref<FortuneWheelItem>>& SpinItems() const { return spin_items_; }

 protected:
  // Enabled: the response cleared, then Initialize(). Disabled: the click assist this wheel offered is
  // withdrawn. Overrides call these first.
  void OnEnable() override;
  void OnDisable() override;

  // The layout routine: reuses the slice views, then makes the missing ones one per frame. Wheel kinds
  // wrap it (`auto base = BaseWheel::GenerateSpinMachine(token); co_await base;`).
  virtual engine::Task<void> GenerateSpinMachine(engine::CancellationToken token);
  // Draws the winning slice, starts the turn onto it and raises OnSpinStart. Wheel kinds add to it after
  // calling it; an exception from it (a failed draw) ends the spin in the start state.
  virtual void OnSpinStarted();
  // Shows `won` (drawn by an earlier spin, maybe in an earlier run) as a finished spin: the wheel at rest
  // on its slice, the others dimmed, the complete state and SpinComplete. A slice index the wheel does not
  // have leaves the wheel as it stands.
  void ShowDrawn(const FortuneWheelItemModel& won);

 private:
  void SetItem(FortuneWheelItem* view, const std::vector<FortuneWheelItemModel>& items, int32_t index);
  void StartResponse(const FortuneWheelItemModel& winner);
  void OnWheelStopped(int32_t winnerIndex);
  engine::Task<void> CompleteRoutine(engine::CancellationToken token);
  void FallBackToStart();

  std::vector<engine::Ref<FortuneWheelItem>> spin_items_;
  std::optional<FortuneWheelItemModel> response_;
  engine::RoutineHandle layout_routine_ = 0;
  engine::RoutineHandle complete_routine_ = 0;
  bool offers_click_assist_ = false;
  bool turn_started_ = false;  // during Spin(): the current draw got as far as turning the wheel
};

}  // namespace tovak::game
