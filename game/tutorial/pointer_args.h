#pragma once
// How a tutorial pointer stands around its target: PointerArgs (kind, offset, angle in degrees clockwise
// from straight up, radius offset, facing the target, arrow colour) and the two kinds with their own
// arguments, MoveAndClickArgs and SwipeArgs. Read-only values after construction, shared by pointer.

#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "game/tutorial/swipe_path_model.h"

namespace tovak::game {

enum class TutorialPointerType : int32_t { None = 0, Arrow = 1, Hand = 2, Swipe = 3, MoveAndClick = 4 };

enum class ArrowPointerColor : int32_t { Blue = 0, Green = 1, Pink = 2, Yellow = 3 };

class PointerArgs {
 public:
  explicit PointerArgs(TutorialPointerType pointerType = TutorialPointerType::Arrow, engine::Vector2 offset = {},
                       float angle = 0, float radiusOffset = 0, bool faceCenter = true,
                       ArrowPointerColor arrowPointerColor = ArrowPointerColor::Blue)
      : pointer_type_(pointerType),
        arrow_pointer_color_(arrowPointerColor),
        offset_(offset),
        angle_(angle),
        radius_offset_(radiusOffset),
        face_center_(faceCenter) {}
  virtual ~PointerArgs() = default;

  TutorialPointerType PointerType() const { return pointer_type_; }
  ArrowPointerColor GetArrowPointerColor() const { return arrow_pointer_color_; }
  engine::Vector2 Offset() const { return offset_; }
  // Degrees clockwise from straight up: 0 above the target, 90 right, 180 below, 270 left.
  float Angle() const { return angle_; }
  // Added to the target's larger half-extent to give the distance from its centre.
  float RadiusOffset() const { return radius_offset_; }
  bool FaceCenter() const { return face_center_; }

 private:
  TutorialPointerType pointer_type_;
  ArrowPointerColor arrow_pointer_color_;
  engine::Vector2 offset_;
  float angle_;
  float radius_offset_;
  bool face_center_;
};

using PointerArgsPtr = std::shared_ptr<const PointerArgs>;

class MoveAndClickArgs : public PointerArgs {
 public:
  explicit MoveAndClickArgs(engine::Vector2 offset = {}, float angle = 0, float radiusOffset = 0,
                            bool faceCenter = true, engine::Vector2 moveFromOffset = {}, float moveDuration = 0.5f,
                            float stayDuration = 0.2f)
      : PointerArgs(TutorialPointerType::MoveAndClick, offset, angle, radiusOffset, faceCenter),
        move_from_offset_(moveFromOffset),
        move_duration_(moveDuration),
        stay_duration_(stayDuration) {}

  // Where each loop starts, relative to the placed position.
  engine::Vector2 MoveFromOffset() const { return move_from_offset_; }
  float MoveDuration() const { return move_duration_; }  // seconds
  float StayDuration() const { return stay_duration_; }  // seconds of pause after the tap

 private:
  engine::Vector2 move_from_offset_;
  float move_duration_;
  float stay_duration_;
};

class SwipeArgs : public PointerArgs {
 public:
  // An angle-based swipe: swipeAngle in degrees counter-clockwise from the x axis.
  SwipeArgs(float swipeAngle, float swipeDistance, engine::Vector2 offset = {}, float radiusOffset = 0)
      : PointerArgs(TutorialPointerType::Swipe, offset, swipeAngle, radiusOffset, false),
        swipe_path_(std::make_shared<SwipePathModel>(swipeAngle, swipeDistance)) {}
  explicit SwipeArgs(SwipePathModelPtr swipePath, engine::Vector2 offset = {}, float radiusOffset = 0)
      : PointerArgs(TutorialPointerType::Swipe, offset, 0, radiusOffset, false), swipe_path_(std::move(swipePath)) {}

  // Null when the script gave none.
  const SwipePathModelPtr& SwipePath() const { return swipe_path_; }

 private:
  SwipePathModelPtr swipe_path_;
};

}  // namespace tovak::game
