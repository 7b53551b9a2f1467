/*
 * Decides from the layout whether the player's row has dropped below the viewport, and switches
 * its pinned copy to match. While enabled, scroll changes lead to UpdatePinState, which measures
 * the row and hands the answer to SetPinnedVisible; that acts only on a change of state, at once
 * or through the Fade routine. The copy's canvas group carries the opacity between fades, so a new
 * fade continues from wherever the last one stopped.
 */
#include "game/shell/scrollviews/pinned_user_row.h"

#include <algorithm>

#include "engine/async/awaitables.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform_utility.h"

namespace tovak::game {

void StickyUserRow::Awake() {
  if (!scrollRect) scrollRect = GetComponent<engine::ScrollRect>();
  if (engine::ScrollRect* scroll = scrollRect.get()) {
    if (!viewport) viewport = scroll->viewRect();
    if (!content) content = scroll->content;
  }
  if (engine::RectTransform* pinned = pinnedRow.get()) {
    engine::GameObject* object = pinned->gameObject();
    engine::CanvasGroup* group = object->GetComponent<engine::CanvasGroup>();
    pinned_cg_ = group ? group : object->AddComponent<engine::CanvasGroup>();
  }
}

void StickyUserRow::OnEnable() {
  if (!scroll_changed_.Active() && scrollRect)
    scroll_changed_ = scrollRect->onValueChanged.Subscribe([this](engine::Vector2) { UpdatePinState(); });
  // Brings the layout up to date first, so the check below does not measure stale rects.
  engine::Canvas::ForceUpdateCanvases();
  UpdatePinState();
}

void StickyUserRow::OnDisable() { scroll_changed_.Reset(); }

void StickyUserRow::UpdatePinState() {
  engine::RectTransform* view = viewport.get();
  engine::RectTransform* row = userRow.get();
  if (!view || !row || !pinnedRow) return;
  const engine::Bounds b = engine::RectTransformUtility::CalculateRelativeRectTransformBounds(*view, *row);
  // The view's space has its origin at the pivot: 800 high with pivot.y 0.5 puts the bottom edge
  // at -400. A row whose upper edge is at -300 is in view, but a bottomOffset of 150 raises the
  // limit to -250 and the copy shows.
  const float bottomEdge = -view->rect().height * view->pivot().y;
  SetPinnedVisible(b.center.y + b.extents.y < bottomEdge + bottomOffset);
}

void StickyUserRow::SetPinnedVisible(bool visible) {
  if (visible == pinned_visible_) return;
  pinned_visible_ = visible;
  engine::RectTransform* pinned = pinnedRow.get();
  if (!pinned) return;
  engine::CanvasGroup* group = pinned_cg_.get();
  // Ends a running fade first, or it would go on writing the opacity and a fade-out could still
  // deactivate a copy that has just been shown.
  StopAllRoutines();
  // NOTE: a disabled component cannot run the fade; it then switches at once.
  if (!useFade || !group || !isActiveAndEnabled()) {
    pinned->gameObject()->SetActive(visible);
    if (group) group->alpha = visible ? 1.0f : 0.0f;
    return;
  }
  // A hide leaves the object active here, because Fade deactivates it once the opacity has reached
  // 0.
  if (visible) pinned->gameObject()->SetActive(true);
  const float target = visible ? 1.0f : 0.0f;
  StartRoutine([this, target](engine::CancellationToken token) { return Fade(target, token); });
}

engine::Task<void> StickyUserRow::Fade(float target, engine::CancellationToken token) {
  // Going from 0.4 to 1 over 0.12 seconds, the opacity is 0.7 at t = 0.06. A duration of 0 or less
  // skips the loop and lands on the target directly.
  const float start = pinned_cg_ ? pinned_cg_->alpha : target;
  const float duration = fadeDuration;
  float t = 0;
  while (t < duration) {
    t += engine::Time::unscaledDeltaTime();
    // Looked up afresh on each pass, since the group may be destroyed while the routine waits for
    // a frame.
    engine::CanvasGroup* group = pinned_cg_.get();
    if (!group) co_return;
    group->alpha = start + (target - start) * engine::Mathf::Clamp01(t / duration);
    auto frame = engine::NextFrame(token);
    co_await frame;
  }
  if (engine::CanvasGroup* group = pinned_cg_.get()) group->alpha = target;
  if (target <= 0)
    if (engine::RectTransform* pinned = pinnedRow.get()) pinned->gameObject()->SetActive(false);
}

void StickyUserRow::SetUserRow(engine::RectTransform* row) {
  userRow = row;
  UpdatePinState();
}

void StickyUserRow::ScrollToUserBottom(float extraOffset) {
  engine::RectTransform* view = viewport.get();
  engine::RectTransform* contentRect = content.get();
  engine::RectTransform* row = userRow.get();
  if (!scrollRect || !view || !contentRect || !row) return;
  engine::Canvas::ForceUpdateCanvases();
  const engine::Bounds b = engine::RectTransformUtility::CalculateRelativeRectTransformBounds(*contentRect, *row);
  // Content shorter than the viewport gives 0 instead of a negative range, as std::clamp needs an
  // upper bound no lower than its lower one.
  const float range = std::max(0.0f, contentRect->rect().height - view->rect().height);
  const float y = std::clamp(b.center.y - b.extents.y - extraOffset, 0.0f, range);
  contentRect->SetAnchoredPosition({contentRect->anchoredPosition().x, y});
  UpdatePinState();
}

}  // namespace tovak::game
