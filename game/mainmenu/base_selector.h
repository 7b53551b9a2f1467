#pragma once
// BaseSelector: the visual choice of one option (a risk level or a board) on a control panel. It stores
// nothing: it shows what Setup gives it (the number of options, their names, the selected and the last
// unlocked index) and reports a choice through OnIndexChanged; the concrete selectors turn choices into
// the bus's index-changed events. The selection controller drives it. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class BaseSelector : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<engine::Text> currentSelectionText;  // optional: the selected option's name

  // Called with the new index by Select; subclasses and the layout subscribe.
  engine::Event<int32_t> OnIndexChanged;
  // Set by the controller: this side's unlock level depends on the other side's index.
  bool isDependent = false;

  int32_t SelectedIndex() const { return selected_index_; }
  int32_t ItemCount() const { return item_count_; }
  int32_t LastUnlockedIndex() const { return last_unlocked_index_; }
  engine::GameObject* Root() const { return gameObject(); }
  // No UI group, or an interactable one: the controller follows unlock-key updates only then.
  bool IsActive() const;

  // Stores the four values, looks the UI group up and shows the selection. Main thread, by the controller.
  virtual void Setup(int32_t itemCount, const std::vector<std::string>& descriptions, int32_t selectedIndex,
                     int32_t lastUnlockedIndex);
  // Shows the name of option `index` (empty past the names).
  virtual void UpdateSelection(int32_t index);
  // Selects `index`, shows it and invokes OnIndexChanged.
  void Select(int32_t index);

  void SetDependent(bool value) { isDependent = value; }
  void SetRootActive(bool active);
  // The UI group's interactable flag; nothing without a group.
  void UpdateInteractable(bool interactable);

 protected:
  // The name of option `index`; empty when the names do not reach it.
  const std::string& DescriptionAt(int32_t index) const;

  std::vector<std::string> descriptions_;
  int32_t last_unlocked_index_ = 0;
  engine::Ref<engine::CanvasGroup> canvas_group_;
  int32_t selected_index_ = 0;
  int32_t item_count_ = 0;
};

}  // namespace tovak::game
