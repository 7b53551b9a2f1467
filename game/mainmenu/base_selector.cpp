/*
 * Keeps the selected index, option names and unlock level of one selector and mirrors the
 * selection into its caption. Setup fills these and finds the UI group that IsActive and
 * UpdateInteractable use; later choices go through Select.
 */
#include "game/mainmenu/base_selector.h"

#include "engine/core/game_object.h"

namespace tovak::game {

bool BaseSelector::IsActive() const {
  const engine::CanvasGroup* group = canvas_group_.get();
  return !group || group->interactable;
}

void BaseSelector::Setup(int32_t itemCount, const std::vector<std::string>& descriptions, int32_t selectedIndex,
                         int32_t lastUnlockedIndex) {
  item_count_ = itemCount;
  descriptions_ = descriptions;
  selected_index_ = selectedIndex;
  last_unlocked_index_ = lastUnlockedIndex;
  canvas_group_ = GetComponent<engine::CanvasGroup>();
  // Updates the caption only, without OnIndexChanged; the names must already be stored, as
  // DescriptionAt reads them.
  UpdateSelection(selectedIndex);
}

void BaseSelector::UpdateSelection(int32_t index) {
  if (engine::Text* text = currentSelectionText.get()) text->text = DescriptionAt(index);
}

void BaseSelector::Select(int32_t index) {
  // Stored before the event, so handlers that read SelectedIndex see the new choice. The index is
  // not range-checked.
  selected_index_ = index;
  UpdateSelection(index);
  OnIndexChanged.Invoke(index);
}

void BaseSelector::SetRootActive(bool active) { gameObject()->SetActive(active); }

void BaseSelector::UpdateInteractable(bool interactable) {
  if (engine::CanvasGroup* group = canvas_group_.get()) group->interactable = interactable;
}

const std::string& BaseSelector::DescriptionAt(int32_t index) const {
  // Static because a reference is returned.
  static const std::string kEmpty;
  if (index < 0 || static_cast<size_t>(index) >= descriptions_.size()) return kEmpty;
  return descriptions_[static_cast<size_t>(index)];
}

}  // namespace tovak::game
