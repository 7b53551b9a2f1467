#include "game/shell/widgets/tab_controller.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/debug.h"
#include "game/foundation/persistence/prefs_utils.h"

namespace tovak::game {

engine::Button* TabButton::Button() {
  if (!button_) button_ = gameObject()->GetComponent<engine::Button>();
  return button_.get();
}

void TabButton::ChangeState(bool state) {
  for (const engine::Ref<engine::GameObject>& object : dependentObjects)
    if (object) object->SetActive(state);
  if (state == state_) return;
  state_ = state;
  if (state) PlayInAnimationAsync({}).ForgetOwnedBy(OwnedTasks());
  else PlayOutAnimationAsync({}).ForgetOwnedBy(OwnedTasks());
}

int32_t TabController::LastSelectedIndex() const {
  if (lastIndexKey.empty()) return defaultIndex;
  return PrefsUtils::GetValue<int32_t>(lastIndexKey, defaultIndex);
}

void TabController::SetLastSelectedIndex(int32_t value) {
  if (lastIndexKey.empty()) return;
  PrefsUtils::SetValue<int32_t>(lastIndexKey, value);
}

void TabController::SetCurrentSelectedIndex(int32_t value) {
  if (value >= 0 && static_cast<size_t>(value) < buttons.size()) ChangeTab(value);
}

TabButton* TabController::ButtonAt(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= buttons.size()) return nullptr;
  return buttons[static_cast<size_t>(index)].get();
}

void TabController::Awake() {
  TovakBehaviour::Awake();
  for (size_t i = 0; i < buttons.size(); ++i) {
    TabButton* button = buttons[i].get();
    if (!button) continue;
    if (engine::Button* engineButton = button->Button()) {
      const int32_t index = static_cast<int32_t>(i);
      click_subscriptions_.push_back(engineButton->onClick.Subscribe([this, index] { ChangeTab(index); }));
    }
    button->ChangeState(false);
  }
  // The last tab is selected by OnEnable, which follows at creation.
}

void TabController::OnEnable() { SelectLastTab(); }

void TabController::OnDisable() {
  // NOTE: a group closed before its first change has nothing selected; storing that -1 would leave every
  // later open without a page, so only a real selection is remembered.
  if (current_selected_index_ >= 0) SetLastSelectedIndex(current_selected_index_);
}

void TabController::OnDestroy() {
  cts_.Cancel();
  click_subscriptions_.clear();
}

void TabController::SelectLastTab() {
  if (!activateLastTabByDefault) return;
  const int32_t last = LastSelectedIndex();
  if (last >= 0) ChangeTab(last);
}

void TabController::ChangeTab(int32_t index, MenuParameter param) {
  if (index == current_selected_index_) return;
  ForceChangeTab(index, std::move(param));
}

void TabController::ForceChangeTab(int32_t index, MenuParameter param) {
  if (is_changing_tab_) {
    cts_.Cancel();
    cts_ = engine::CancellationTokenSource();
  }
  ChangeTabAsync(index, std::move(param)).ForgetOwnedBy(OwnedTasks());
}

void TabController::ReturnPreviousTab() {
  if (current_selected_index_ > 0) ChangeTab(current_selected_index_ - 1);
}

engine::Task<void> TabController::ChangeTabAsync(int32_t index, MenuParameter param) {
  // NOTE: after each wait only the frame's locals are safe until the token is checked: the controller may
  // have been destroyed (which cancels the token) or a newer change may have taken over.
  const engine::CancellationToken token = cts_.Token();
  is_changing_tab_ = true;
  try {
    TabButton* next = ButtonAt(index);
    if (!next) throw std::out_of_range("Tab index " + std::to_string(index) + " is outside the tab buttons");
    // Every other look is unselected, so a cancelled change leaves no second button lit.
    for (size_t i = 0; i < buttons.size(); ++i)
      if (TabButton* button = buttons[i].get()) button->ChangeState(static_cast<int32_t>(i) == index);

    if (TabButton* current = ButtonAt(current_selected_index_); current && current->Tab() && current != next) {
      auto hide = current->Tab()->Hide(false, token);
      co_await hide;
      if (token.IsCancellationRequested()) co_return;
    }
    // A page a cancelled change left on screen goes at once.
    for (const engine::Ref<TabButton>& button : buttons)
      if (button && button.get() != next && button->Tab() && button->Tab()->IsShowing()) {
        auto hide = button->Tab()->Hide(true, token);
        co_await hide;
        if (token.IsCancellationRequested()) co_return;
      }
    if (BaseTab* page = next->Tab()) {
      auto show = page->Show(std::move(param), token);
      co_await show;
      if (token.IsCancellationRequested()) co_return;
    }
    current_selected_index_ = index;
    is_changing_tab_ = false;
    TabIndexChange.Invoke(index);
    co_return;
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  }
  if (!token.IsCancellationRequested()) is_changing_tab_ = false;
}

engine::Task<void> TabController::DeactivateCurrentTabAsync() {
  const engine::CancellationToken token = cts_.Token();
  is_changing_tab_ = true;
  if (TabButton* current = ButtonAt(current_selected_index_)) {
    current->ChangeState(false);
    if (BaseTab* page = current->Tab()) {
      auto hide = page->Hide(false, token);
      co_await hide;
      if (token.IsCancellationRequested()) co_return;
    }
    current_selected_index_ = -1;
  }
  is_changing_tab_ = false;
}

}  // namespace tovak::game
