#pragma once
// LoopedGroupMoveAnimation: a group of decorations drifting across a screen without end. Each item runs
// from the start reference to the end reference along the move axis, in its own slice of the
// perpendicular range, then starts again after a pause; items set off staggered by their index.
//
// Pauses are counted in real time (unscaled), the moves in scaled frame time. Main thread only; the
// references and items are siblings placed by anchored position.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

enum class MoveAxis : int32_t { Horizontal = 0, Vertical = 1 };

class LoopedGroupMoveAnimation : public TovakBehaviour {
 public:
  // ---- layout data
  std::vector<engine::Ref<engine::RectTransform>> items;
  engine::Ref<engine::RectTransform> startReference;
  engine::Ref<engine::RectTransform> endReference;
  MoveAxis moveAxis = MoveAxis::Horizontal;
  // The perpendicular ranges: the vertical one is used when moving horizontally, and the other way round.
  engine::Vector2 horizontalRange{-300, 300};
  engine::Vector2 verticalRange{0, 150};
  engine::Vector2 moveDurationRange{10, 16};  // seconds
  engine::Vector2 delayRange{0.3f, 1.2f};     // seconds
  float staggerPerIndex = 0.75f;              // seconds
  float endPerpendicularJitter = 20;
  bool playOnEnable = true;

  // Starts every present item afresh, killing what ran; does nothing more while a reference is missing.
  void Play();
  // Kills every running move and pause.
  void Stop();
  // Stops and places every item at the start, at a random point of its slice.
  void ResetToStart();

  bool IsPlaying() const { return is_playing_; }
  // The moves and pauses held: running ones, and ended ones not yet dropped.
  size_t TrackedTweenCount() const { return tweens_.size(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Places item `index` at the start and sends it off after `delay` seconds of real time.
  void MoveItem(size_t index, float delay);
  void StartMove(size_t index, float endPerpendicular);
  // The perpendicular range item `index` owns.
  engine::Vector2 Slice(size_t index) const;
  // A position with `alongAxis` on the move axis and `perpendicular` on the other.
  engine::Vector2 Compose(float alongAxis, float perpendicular) const;
  float AlongAxis(engine::Vector2 position) const;
  void Track(engine::Tween tween);
  void KillTracked();

  std::vector<engine::Tween> tweens_;
  bool is_playing_ = false;
};

}  // namespace tovak::game
