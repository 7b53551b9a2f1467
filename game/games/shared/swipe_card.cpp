/*
 * Turns drag movement into position and tilt, and a release into either a slide off the screen or
 * a return to where the drag began. Position, rotation and scale each keep their own tween handle,
 * so that a later call can stop or finish what an earlier one started. Tilt, threshold and slide
 * distance all scale with one reference width.
 */
#include "game/games/shared/swipe_card.h"

#include <cmath>

#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/runtime/services.h"

namespace tovak::game {

float SwipeCard::CanvasWidth() {
  if (canvas_width_) return *canvas_width_;
  // The early returns of 0 leave the cache empty, so a later call looks again.
  if (!targetRect) return 0;
  engine::Transform* reference = targetRect.get();
  for (int i = 0; i < wayToParent && reference; ++i) reference = reference->parent();
  const auto* rect = reference ? reference->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return 0;
  canvas_width_ = rect->rect().width;
  return *canvas_width_;
}

void SwipeCard::OnBeginDrag(engine::PointerEventData&) {
  if (!enableInput || !targetRect) return;
  start_pos_ = targetRect->anchoredPosition();
  if (canvasGroup) canvasGroup->blocksRaycasts = false;
}

void SwipeCard::OnDrag(engine::PointerEventData& eventData) {
  if (!enableInput || !targetRect) return;
  const engine::Vector2 at = targetRect->anchoredPosition();
  const engine::Vector2 next{at.x + eventData.delta.x, at.y + eventData.delta.y};
  targetRect->SetAnchoredPosition(next);
  const float width = CanvasWidth();
  // Uses the offset from the anchor, not the distance dragged: at x 500, width 1000 and multiplier
  // 6 the card turns to -3 degrees, clockwise.
  const float tilt = width > 0 ? -(next.x / width) * rotationMultiplier : 0;
  targetRect->SetLocalEulerAngles({0, 0, tilt});
}

void SwipeCard::OnEndDrag(engine::PointerEventData&) {
  if (!enableInput || !targetRect) return;
  const float width = CanvasWidth();
  const float share = width > 0 ? targetRect->anchoredPosition().x / width : 0;
  // With width 1000 and threshold 0.35, a release at 350 discards to the right, at -350 to the
  // left, and at 349 goes back.
  if (std::fabs(share) >= swipeThreshold) {
    DiscardAsync(share > 0).ForgetOwnedBy(OwnedTasks());
  } else {
    // A tween still running would go on writing the values that the return tweens set.
    KillTweens();
    move_ = engine::tween::AnchoredPositionTo(targetRect.get(), start_pos_, 0.2f);
    move_.SetEase(engine::Ease::OutQuad);
    turn_ = engine::tween::LocalRotateTo(targetRect.get(), {0, 0, 0}, 0.2f);
  }
  if (canvasGroup) canvasGroup->blocksRaycasts = true;
}

void SwipeCard::Discard(bool toRight) { DiscardAsync(toRight).ForgetOwnedBy(OwnedTasks()); }

engine::Task<void> SwipeCard::DiscardAsync(bool toRight) {
  if (!targetRect) co_return;
  const float width = CanvasWidth();
  move_.Kill();
  // The end is absolute: for width 1000 it is x 1200 or -1200, wherever the card was released.
  move_ = engine::tween::AnchoredXTo(targetRect.get(), (toRight ? 1.2f : -1.2f) * width, dismissDuration);
  move_.SetEase(engine::Ease::InQuad);
  auto slide = move_.Await(DestroyToken());
  co_await slide;
  // Handlers run while the object is still active. The target is checked again afterwards, as it
  // may have gone during the slide or in a handler.
  OnSwiped.Invoke(this, toRight);
  if (targetRect) targetRect->gameObject()->SetActive(false);
}

engine::Task<void> SwipeCard::Bring() {
  if (!targetRect) co_return;
  // At their ends at once, without their callbacks.
  move_.Complete(false);
  turn_.Complete(false);
  scale_.Complete(false);
  // Must follow the Complete calls, as finishing an earlier pop sets the scale to its end value.
  targetRect->SetLocalScale({0.75f, 0.75f, 0.75f});
  scale_ = engine::tween::ScaleTo(targetRect.get(), 1.0f, 0.3f);
  scale_.SetEase(engine::Ease::OutBack);
  auto pop = scale_.Await(DestroyToken());
  co_await pop;
}

void SwipeCard::PlaySwipeFeedback() {
  IFeedbackProvider* feedback = nullptr;
  if (ServiceManager::TryGet(feedback) && feedback) feedback->Feed(Feedback::Shuffle, 1, -1, false);
}

void SwipeCard::KillTweens() {
  move_.Kill();
  turn_.Kill();
  scale_.Kill();
}

void SwipeCard::OnDestroy() {
  KillTweens();
  TovakBehaviour::OnDestroy();
}

}  // namespace tovak::game
