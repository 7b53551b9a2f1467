#pragma once
// A tab group: TabController owns an ordered row of TabButtons, each bound to one page (BaseTab). Pressing
// a button switches pages with the pages' own hide and show animations; the buttons animate between their
// selected and unselected looks; the selected index can be remembered across runs in the key-value store
// under the layout's key. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/button.h"
#include "game/foundation/runtime/menu_parameter.h"
#include "game/shell/widgets/user_interface.h"

namespace tovak::game {

// One page of a tab group.
class BaseTab : public UserInterface {};

class TabButton : public BaseAnimatable {
 public:
  // ---- layout data
  engine::Ref<BaseTab> tab;
  std::vector<engine::Ref<engine::GameObject>> dependentObjects;  // active exactly while selected

  BaseTab* Tab() const { return tab.get(); }
  // The engine button on this object, looked up on first use; nullptr when there is none.
  engine::Button* Button();
  bool IsSelected() const { return state_; }

  // Dependent objects follow `state` every time; the in- (selected) or out-animation starts, unawaited,
  // only when the look changes.
  virtual void ChangeState(bool state);

 private:
  engine::Ref<engine::Button> button_;
  bool state_ = false;
};

class TabController : public TovakBehaviour {
 public:
  // ---- layout data
  std::vector<engine::Ref<TabButton>> buttons;  // a tab's index is its button's index
  std::string lastIndexKey;                      // empty: the selection is not remembered
  int32_t defaultIndex = 0;
  bool activateLastTabByDefault = true;

  // The new index after each completed change.
  engine::Event<int32_t> TabIndexChange;

  // defaultIndex without a key, else the stored index (defaultIndex when none is stored).
  int32_t LastSelectedIndex() const;
  // Stores under the key; nothing without one.
  void SetLastSelectedIndex(int32_t value);

  int32_t CurrentSelectedIndex() const { return current_selected_index_; }
  // ChangeTab for an index of a button; any other value is ignored.
  void SetCurrentSelectedIndex(int32_t value);
  bool IsChangingTab() const { return is_changing_tab_; }

  // Switches to `index` unless it is selected; a running change is cancelled first.
  void ChangeTab(int32_t index, MenuParameter param = {});
  // Starts the change to `index` without the checks of ChangeTab.
  void ForceChangeTab(int32_t index, MenuParameter param = {});
  // The tab before the selected one; nothing on the first.
  void ReturnPreviousTab();

  // Selects the button, hides the selected page, shows the new one, then records the index and raises
  // TabIndexChange. A change whose token is cancelled stops where it is and records nothing. Errors
  // (an index outside the buttons) are logged.
  engine::Task<void> ChangeTabAsync(int32_t index, MenuParameter param);
  // Hides the selected page and leaves no tab selected.
  engine::Task<void> DeactivateCurrentTabAsync();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SelectLastTab();
  TabButton* ButtonAt(int32_t index) const;

  engine::CancellationTokenSource cts_;
  int32_t current_selected_index_ = -1;
  bool is_changing_tab_ = false;
  std::vector<engine::Subscription> click_subscriptions_;
};

}  // namespace tovak::game
