#pragma once
// The option buttons of the button-group selectors. BaseSelectionItem shows one option's name and whether
// it is selected (a colour tween of its texts, a fade of its selected image); the rewarded item adds the
// five states of an option that may need an unlock video (open, selected, the next one to unlock, first
// locked, locked), each with its own group of objects. The risk and board items report a press on an
// open option on the bus and follow the bus's index-changed event back. Main thread only.
//
// Index: BaseSelectionItem; BaseButtonRewardedSelectionItem; IndexEventSelectionItem with the risk and board items.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/collections/state_by.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/shell/widgets/rewarded_video_button.h"

namespace tovak::game {

class BaseSelectionItem : public TovakBehaviour {
 public:
  enum class SelectionType : int32_t { NotSelected = 0, Selected = 1 };

  // ---- layout data
  engine::Ref<engine::Image> selectedImage;    // faded in while selected
  engine::Ref<engine::Image> unselectedImage;  // layout only
  std::vector<engine::Ref<engine::Text>> descriptionTexts;  // all show the option's name
  engine::Color selectedColor = engine::Color::white();
  engine::Color unselectedColor = engine::Color{0.5f, 0.5f, 0.5f, 1};
  bool useColorChangeBySelection = true;

  int32_t index = 0;  // the option this item shows, set by its selector

  bool IsSelected() const { return is_selected_; }
  // Sets every description text.
  void SetDescription(const std::string& description);
  // This item's rect transform, looked up once.
  engine::RectTransform* MyRect();

  // The texts' colour for the current selection.
  virtual engine::Color CurrentColor() const;
  // Selects, respectively deselects, the item when it is not already.
  virtual void Select();
  virtual void Deselect();
  // 1 selects, anything else deselects: the texts' colour and the selected image's alpha tween there in
  // 0.1 s (in-sine), the running tweens of both stopped first.
  virtual void UpdateSelection(int32_t value);

 protected:
  virtual void OnSelectionUpdated(int32_t /*value*/) {}

 private:
  engine::Ref<engine::RectTransform> my_rect_;
  bool is_selected_ = false;
};

class ButtonSelectionItem : public BaseSelectionItem {};

class BaseButtonRewardedSelectionItem : public ButtonSelectionItem {
 public:
  enum class ButtonType : int32_t {
    NotSelected = 0,  // open, not selected
    Selected = 1,     // open and selected
    Rewarded = 2,     // the next option: a press plays the unlock video
    Locked = 3,       // more than two steps beyond the last open option
    FirstLocked = 4,  // exactly two steps beyond the last open option
  };

  // ---- layout data
  engine::Ref<BaseRewardedVideoBtn> rewardedButton;  // plays the unlock video of this option
  StateBy<ButtonType, engine::GameObject> stateTransforms;

  ButtonType CurrentState() const { return current_state_; }

  engine::Color CurrentColor() const override;
  // An open option is selected (the item's event); the next one plays the unlock video, and so do the
  // locked ones when the remote switch "rewarded_lock_clickable" is on.
  void Select() override;

  // Takes the state and its objects with the plain visuals; raises nothing.
  void SetupState(ButtonType state);
  // The item's own selection first (a risk or board item raises its event for Selected), then SetupState.
  void UpdateState(ButtonType state);

 protected:
  // The shared rule of the concrete items' index-changed events: the selected item that is no longer the
  // one becomes NotSelected, the item of the new index becomes Selected.
  void OnSelectionIndexChanged(int32_t selectedIndex);

 private:
  bool IsRewardedLockClickable() const;

  ButtonType current_state_ = ButtonType::NotSelected;
};

// A rewarded item whose choice travels as the bus event TEvent (an index-changed event): selecting
// raises TEvent(index) and nothing else; the visuals follow when the event comes back to every item of
// the group, to which each item is a primary subscriber while it shows an option.
template <class TEvent>
class IndexEventSelectionItem : public BaseButtonRewardedSelectionItem {
 public:
  void UpdateSelection(int32_t value) override {
    if (value == static_cast<int32_t>(SelectionType::Selected)) Raise(TEvent(index));
  }

 protected:
  void OnEnable() override {
    BaseButtonRewardedSelectionItem::OnEnable();
    subscription_ = SubscribePrimary<TEvent>(&IndexEventSelectionItem::OnIndexEvent);
  }
  void OnDisable() override {
    subscription_.Reset();
    BaseButtonRewardedSelectionItem::OnDisable();
  }

 private:
  void OnIndexEvent(const TEvent& e) { OnSelectionIndexChanged(e.Index); }

  engine::Subscription subscription_;
};

class RiskFactorSelectionItem : public IndexEventSelectionItem<RiskFactorChangedEvent> {};

class BoardSelectionItem : public IndexEventSelectionItem<BoardIndexChangedEvent> {
 public:
  engine::Ref<engine::CanvasGroup> canvasGroup;  // optional: catches clicks only while not selected

 protected:
  void OnSelectionUpdated(int32_t value) override;
};

}  // namespace tovak::game
