// The chain item's movements: its travel along the path, the fly-off of a claim and the padlock's unlock.

#include <algorithm>

#include "engine/async/errors.h"
#include "engine/tween/punch_shake.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/meta/endlesschain/endless_chain_item_view.h"
#include "game/shell/widgets/line_renderer.h"

namespace tovak::game {

using engine::Ease;
using engine::Vector2;
using engine::Vector3;
namespace tween = engine::tween;

// Runs up to its first wait inside the call, so the item already stands at the start of the path
// when the call returns.
engine::Task<void> EndlessChainItemView::MoveAlong(std::vector<Vector2> anchoredPositions,
                                                   engine::CancellationToken token) {
  engine::RectTransform* rect = Rect();
  if (anchoredPositions.empty() || !rect) co_return;
  const auto m = static_cast<int32_t>(anchoredPositions.size());
  const std::vector<Vector2> smoothed = UILineRenderer::InterpolatePoints(anchoredPositions, 2 * m);
  // An earlier move has to end first, or two sequences would write the same anchored position.
  move_sequence_.Kill();
  rect->SetAnchoredPosition(smoothed.front());
  // A segment gets 2m samples of 0.2 / 2m seconds, and the start is a sample too. Three points
  // make m = 3: 13 samples of 0.033 s, about 0.43 s in all. A single point makes one sample that
  // holds for 0.1 s.
  const float stepSeconds = 0.2f / static_cast<float>(2 * m);
  engine::Sequence sequence = tween::NewSequence();
  for (const Vector2 point : smoothed) sequence.Append(tween::AnchoredPositionTo(rect, point, stepSeconds).SetEase(Ease::Linear));
  // The samples are linear and the ease lies on the whole sequence, so the item slows once over
  // the path and not at each sample.
  sequence.SetEase(Ease::OutSine).SetLink(gameObject());
  move_sequence_ = sequence;
  try {
    auto moving = sequence.Await(token);
    co_await moving;
  } catch (const engine::OperationCanceled&) {
    // Killed where it is; the caller reads its own token.
  }
}

engine::Task<void> EndlessChainItemView::PlayClaimAnimation() {
  // The item can be destroyed during the wait; this reference is tested before the raw pointers
  // are used again.
  const engine::Ref<EndlessChainItemView> self(this);
  engine::RectTransform* rect = Rect();
  engine::Transform* body = transform();
  const Vector3 scale = body->localScale();
  const Vector2 position = rect ? rect->anchoredPosition() : Vector2{};
  const engine::Quaternion rotation = body->localRotation();
  move_sequence_.Kill();

  engine::Sequence sequence = tween::NewSequence();
  // With a group and a rect the parts fall at 0 to 0.6 s (growth, and three pulses of 0.2 s), 0.6
  // to 1 s (wobble) and 1 to 1.6 s (rise and shrink, with the fade in the last 0.4 s).
  sequence.Append(tween::ScaleTo(body, scale * 1.1f, 0.2f).SetEase(Ease::OutBack));
  if (group) {
    engine::Sequence pulse = tween::NewSequence();
    pulse.Append(tween::FadeTo(group.get(), 0.85f, 0.1f)).Append(tween::FadeTo(group.get(), 1, 0.1f));
    pulse.SetLoops(3, engine::LoopType::Yoyo);
    sequence.Join(pulse);
  }
  sequence.Append(tween::PunchRotation(body, {0, 0, 8}, 0.4f, 10, 1));
  if (rect) sequence.Append(tween::AnchoredYTo(rect, position.y + 50, 0.6f).SetEase(Ease::OutQuint));
  sequence.Join(tween::ScaleTo(body, scale * 0.2f, 0.6f).SetEase(Ease::InBack));
  if (group) sequence.Join(tween::FadeTo(group.get(), 0, 0.4f).SetDelay(0.2f));
  sequence.SetLink(gameObject());
  auto flying = sequence.Await();
  co_await flying;
  if (!self) co_return;
  // The menu takes its items from a pool, so the shrunk, raised and faded state must not stay on
  // this one.
  body->SetLocalScale(scale);
  if (rect) rect->SetAnchoredPosition(position);
  body->SetLocalRotation(rotation);
  if (group) group->alpha = 1;
  gameObject()->SetActive(false);
}

void EndlessChainItemView::StopUnlockAnimation() {
  // The rest position is recorded when an unlock begins, so with none running there is nothing
  // valid to put back.
  if (!unlock_sequence_.IsActive()) return;
  unlock_sequence_.Kill();
  if (engine::RectTransform* padlock = lockRect.get())
    padlock->SetAnchoredPosition(padlock_rest_);
}

void EndlessChainItemView::PlayUnlockAnimation() {
  // Ends a running unlock before the rest position is read below, which would otherwise be a
  // shaken or lifted one.
  StopUnlockAnimation();
  engine::RectTransform* padlock = lockRect.get();
  if (!padlock) {
    lockStates.SetState(LockState::Unlocked);
    return;
  }
  // An earlier unlock leaves the padlock at scale 0, or at any scale if it was killed halfway.
  padlock->SetLocalScale(Vector3::one());
  padlock->SetLocalRotation(engine::Quaternion::identity());
  padlock_rest_ = padlock->anchoredPosition();
  const float y = padlock_rest_.y;

  engine::Sequence sequence = tween::NewSequence();
  sequence.Append(tween::ShakeAnchoredPosition(padlock, 0.3f, 5, 15, 90, false, true));
  sequence.Join(tween::PunchScale(padlock, {0.3f, 0.3f, 0.3f}, 0.4f, 10, 1));
  sequence.Append(tween::ScaleTo(padlock, 1.3f, 0.2f).SetEase(Ease::OutBack));
  // The punch ends at 0.4 s and the growth at 0.6 s, so this is 0.6, read before the interval is
  // added. The three inserted tweens start there together: the state switches at 0.75 s, and the
  // shrink and lift end the sequence at 1 s.
  const float pauseAt = sequence.Duration(false);
  sequence.AppendInterval(0.05f);
  const engine::Ref<EndlessChainItemView> self(this);
  sequence.Insert(pauseAt, tween::ScaleTo(padlock, 1.5f, 0.15f).SetEase(Ease::OutBack).OnComplete([self] {
    if (self) self->lockStates.SetState(LockState::Unlocked);
  }));
  sequence.Insert(pauseAt, tween::ScaleTo(padlock, 0, 0.4f).SetEase(Ease::InBack));
  sequence.Insert(pauseAt, tween::AnchoredYTo(padlock, y + 50, 0.4f).SetEase(Ease::InBack));
  const engine::Ref<engine::RectTransform> lock(padlock);
  sequence.OnComplete([lock, y] {
    if (lock) lock->SetAnchoredPosition({lock->anchoredPosition().x, y});
  });
  sequence.SetLink(padlock->gameObject());
  unlock_sequence_ = sequence;
}

}  // namespace tovak::game
