/*
 * Builds a board's list of targets and keeps an index into it that follows the pager. A click on a
 * button only moves the pager; while the controller is enabled, the pager's report comes back
 * through OnPageChanged, which updates the index, the label and the buttons and then tells the
 * listeners of OnTargetChanged. Until Configure has succeeded the list is empty and the current
 * target is 0.
 */
#include "game/games/limbo/limbo_target_selection.h"

#include <algorithm>

#include "game/foundation/text/format.h"

namespace tovak::game {

// The clicks are subscribed once here and, unlike the pager's report, are not dropped on disable.
void LimboTargetSelectionController::Awake() {
  TovakBehaviour::Awake();
  if (minusButton) minus_click_ = minusButton->onClick.Subscribe([this] {
    if (pagingController) pagingController->Previous();
  });
  if (plusButton) plus_click_ = plusButton->onClick.Subscribe([this] {
    if (pagingController) pagingController->Next();
  });
}

void LimboTargetSelectionController::OnEnable() {
  TovakBehaviour::OnEnable();
  if (pagingController) page_changed_ = pagingController->OnPageChanged.Subscribe({this, &LimboTargetSelectionController::OnPageChanged});
}

void LimboTargetSelectionController::OnDisable() {
  // An empty subscription also marks the controller as disabled: Configure reads it through
  // Active() and then reports page 0 itself.
  page_changed_ = {};
  TovakBehaviour::OnDisable();
}

float LimboTargetSelectionController::CurrentTarget() const {
  // Without this return the upper bound below would be -1, under the lower bound of 0, which
  // std::clamp does not allow.
  if (values_.empty()) return 0;
  return values_[static_cast<size_t>(std::clamp(index_, 0, static_cast<int32_t>(values_.size()) - 1))];
}

void LimboTargetSelectionController::Configure(float maxTarget, const std::vector<LimboRangeStepModel>& rangeSteps) {
  // Emptied before the build because CreateTargetValues may throw; the previous board's targets
  // must not stay selectable then.
  values_.clear();
  index_ = 0;
  values_ = CreateTargetValues(maxTarget, rangeSteps);
  if (pagingController) pagingController->Setup(static_cast<int32_t>(values_.size()), PagingController::TransitionType::Limited, 0);
  // NOTE: a disabled controller misses the pager's report; the list still starts at its lowest target.
  if (!page_changed_.Active()) OnPageChanged(0);
}

void LimboTargetSelectionController::OnPageChanged(int32_t index) {
  const int32_t count = static_cast<int32_t>(values_.size());
  // For an empty list the inner max keeps the upper bound at 0. The index is then 0 and both
  // buttons go off, since 0 > 0 and 0 < -1 are false; a single target disables both as well.
  index_ = std::clamp(index, 0, std::max(count - 1, 0));
  if (targetText) targetText->text = "TARGET: X" + FormatValue(CurrentTarget(), "0.##");
  if (minusButton) minusButton->interactable = index_ > 0;
  if (plusButton) plusButton->interactable = index_ < count - 1;
  // Sent last, so listeners find the index, label and buttons already updated; it is sent even
  // when the target is the same as before.
  OnTargetChanged.Invoke(CurrentTarget());
}

}  // namespace tovak::game
