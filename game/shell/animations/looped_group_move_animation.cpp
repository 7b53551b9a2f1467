/*
 * Keeps each item cycling through two tweens: MoveItem places it at the start and tracks a pause,
 * the pause calls StartMove, and the completed move calls MoveItem again. The callbacks carry an
 * index rather than a pointer, so each stage looks the item up afresh and ends the cycle if it is
 * missing. Play and Stop act on all cycles at once through the shared playing flag and the list of
 * tracked tweens.
 */
#include "game/shell/animations/looped_group_move_animation.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"

namespace tovak::game {

namespace {

float RandomIn(engine::Vector2 range) { return engine::Random::Range(range.x, range.y); }

}  // namespace

void LoopedGroupMoveAnimation::OnEnable() {
  if (playOnEnable) Play();
}

void LoopedGroupMoveAnimation::OnDisable() { Stop(); }

void LoopedGroupMoveAnimation::Play() {
  // Set before the references are checked, so IsPlaying is true even when a missing reference
  // keeps the items still.
  is_playing_ = true;
  KillTracked();
  if (!startReference || !endReference) return;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i]) continue;
    // With the default values item 2 waits 1.5 seconds of stagger plus 0.3 to 1.2. The stagger
    // applies to this first pause only; later ones use delayRange alone.
    MoveItem(i, staggerPerIndex * static_cast<float>(i) + RandomIn(delayRange));
  }
}

void LoopedGroupMoveAnimation::Stop() {
  // Cleared before the kill, so a callback run by it finds the group stopped and starts no new
  // stage.
  is_playing_ = false;
  KillTracked();
}

void LoopedGroupMoveAnimation::ResetToStart() {
  Stop();
  if (!startReference) return;
  const float start = AlongAxis(startReference->anchoredPosition());
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i]) items[i]->SetAnchoredPosition(Compose(start, RandomIn(Slice(i))));
  }
}

void LoopedGroupMoveAnimation::MoveItem(size_t index, float delay) {
  // A reference or item destroyed while the group plays ends that item's cycle.
  engine::RectTransform* item = index < items.size() ? items[index].get() : nullptr;
  if (!is_playing_ || !item || !startReference) return;
  const float perpendicular = RandomIn(Slice(index));
  // The end lane is drawn here and handed through the pause. The jitter is added on top of the
  // slice, so an item may finish outside its own slice by up to that amount.
  const float endPerpendicular =
      perpendicular + engine::Random::Range(-endPerpendicularJitter, endPerpendicularJitter);
  item->SetAnchoredPosition(Compose(AlongAxis(startReference->anchoredPosition()), perpendicular));

  engine::Tween pause = engine::tween::DelayedCall(
      delay, [this, index, endPerpendicular] { StartMove(index, endPerpendicular); }, /*ignoreTimeScale=*/true);
  pause.SetLink(gameObject());
  Track(pause);
}

void LoopedGroupMoveAnimation::StartMove(size_t index, float endPerpendicular) {
  engine::RectTransform* item = index < items.size() ? items[index].get() : nullptr;
  if (!is_playing_ || !item || !endReference) return;
  // The end reference is read when the move sets off, so a reference moved during the pause
  // counts, while one moved later affects the next pass.
  const engine::Vector2 end = Compose(AlongAxis(endReference->anchoredPosition()), endPerpendicular);
  engine::Tween move = engine::tween::AnchoredPositionTo(item, end, RandomIn(moveDurationRange));
  move.SetEase(engine::Ease::InOutSine)
      .SetLink(gameObject())
      .OnComplete([this, index] { MoveItem(index, RandomIn(delayRange)); });
  Track(move);
}

engine::Vector2 LoopedGroupMoveAnimation::Slice(size_t index) const {
  const engine::Vector2 range = moveAxis == MoveAxis::Horizontal ? verticalRange : horizontalRange;
  // Two items over 0 to 150 get a width of 75 each: 0 to 75 and 75 to 150. Missing items still
  // count in the size, so their slices stay empty. Callers pass an index below the size, which
  // also keeps the divisor above zero.
  const float width = (range.y - range.x) / static_cast<float>(items.size());
  const float low = range.x + width * static_cast<float>(index);
  return {low, low + width};
}

engine::Vector2 LoopedGroupMoveAnimation::Compose(float alongAxis, float perpendicular) const {
  return moveAxis == MoveAxis::Horizontal ? engine::Vector2(alongAxis, perpendicular)
                                          : engine::Vector2(perpendicular, alongAxis);
}

float LoopedGroupMoveAnimation::AlongAxis(engine::Vector2 position) const {
  return moveAxis == MoveAxis::Horizontal ? position.x : position.y;
}

void LoopedGroupMoveAnimation::Track(engine::Tween tween) {
  // NOTE: the group cycles without end; dropping the ended pauses and moves keeps the list at about two
  // per item instead of growing with every cycle.
  std::erase_if(tweens_, [](const engine::Tween& held) { return !held.IsActive(); });
  tweens_.push_back(std::move(tween));
}

void LoopedGroupMoveAnimation::KillTracked() {
  // Moved out first: a kill may run callbacks that track new tweens.
  std::vector<engine::Tween> running = std::move(tweens_);
  tweens_.clear();
  for (engine::Tween& tween : running) tween.Kill();
}

}  // namespace tovak::game
