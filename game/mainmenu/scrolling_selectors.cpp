/*
 * Follows board changes while enabled and scrolls the matching option into view after a short
 * pause.
 */
#include "game/mainmenu/scrolling_selectors.h"

#include "engine/async/awaitables.h"
#include "engine/async/cancellation.h"
#include "engine/async/errors.h"
#include "game/shell/animations/rect_transform_utils.h"

namespace tovak::game {

void SlidingBoardSelector::OnEnable() {
  BoardSelector::OnEnable();
  board_changed_ = Subscribe<BoardIndexChangedEvent>(&SlidingBoardSelector::OnBoardIndexChanged);
}

void SlidingBoardSelector::OnDisable() {
  // Released in the reverse order of OnEnable, before the base shuts down.
  board_changed_.Reset();
  BoardSelector::OnDisable();
}

void SlidingBoardSelector::OnBoardIndexChanged(const BoardIndexChangedEvent& e) {
  for (const engine::Ref<BoardSelectionItem>& ref : items) {
    if (ref && ref->index == e.Index) {
      // The task outlives this call, so it is handed to the selector's owned tasks.
      ScrollTo(ref).ForgetOwnedBy(OwnedTasks());
      return;
    }
  }
}

engine::Task<void> SlidingBoardSelector::ScrollTo(engine::Ref<BoardSelectionItem> item) {
  try {
    auto pause = engine::Delay(kScrollPauseMs, engine::DelayType::DeltaTime, DestroyToken());
    // Destroying the selector cancels the pause, which ends the coroutine before it touches any
    // member.
    co_await pause;
  } catch (const engine::OperationCanceled&) {
    co_return;
  }
  // The item or list may have gone during the pause, so both references are resolved only now.
  BoardSelectionItem* shown = item.get();
  engine::ScrollRect* list = scrollRect.get();
  if (!shown || !list) co_return;
  RectTransformUtils::ScrollToItem(list, shown->MyRect(), kScrollOffset, true, kScrollSeconds, true,
                                   ScrollDirection::Vertical);
}

}  // namespace tovak::game
