#pragma once
// SlidingBoardSelector: the board options in a vertical scroll list that brings the chosen option into
// view whenever the board changes. Main thread only.

#include <cstdint>

#include "engine/async/task.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/scroll_rect.h"
#include "game/foundation/events/events.h"
#include "game/mainmenu/button_group_selectors.h"

namespace tovak::game {

class SlidingBoardSelector : public BoardSelector {
 public:
  static constexpr int kScrollPauseMs = 10;
  static constexpr float kScrollOffset = 85;
  static constexpr float kScrollSeconds = 0.5f;

  // ---- layout data
  engine::Ref<engine::ScrollRect> scrollRect;  // the list holding the option items

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnBoardIndexChanged(const BoardIndexChangedEvent& e);
  // After a short pause, scrolls the list to the item; ends quietly with this selector or the item.
  engine::Task<void> ScrollTo(engine::Ref<BoardSelectionItem> item);

  engine::Subscription board_changed_;
};

}  // namespace tovak::game
