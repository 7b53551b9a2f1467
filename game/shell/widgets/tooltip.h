#pragma once
// Tooltip: a small text box with an arrow shown beside a control for a few seconds. It stands on the
// requested side of its target when the box fits inside the canvas there, else on the next side that
// fits (in the order of Placement, wrapping round), else on the requested side anyway; the arrow points
// at the target. TooltipManager (tooltip_manager.h) hands tooltips out. Members are set by the layout;
// main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/shell/widgets/user_interface.h"

namespace tovak::game {

class Tooltip : public UserInterface {
 public:
  enum class Placement : int32_t {
    Top = 0,
    TopLeft = 1,
    TopRight = 2,
    Bottom = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Left = 6,
    Right = 7,
  };
  static constexpr int32_t kPlacementCount = 8;

  // One request; read-only once made.
  struct Args {
    Args(std::string message, engine::RectTransform* target, Tooltip::Placement placement, float showTime,
         float offset = 0)
        : Message(std::move(message)), Target(target), Placement(placement), ShowTime(showTime), Offset(offset) {}
    std::string Message;
    engine::Ref<engine::RectTransform> Target;
    Tooltip::Placement Placement;  // the preferred side
    float ShowTime;  // seconds of game time on screen
    float Offset;    // extra gap between target and box
  };

  // ---- layout data
  engine::Ref<engine::RectTransform> boxRect;  // a child of the tooltip
  engine::Ref<engine::Text> messageText;
  engine::Ref<engine::RectTransform> arrow;  // its picture points up at rotation 0

  // Shows the message beside args.Target for args.ShowTime, hides, goes back to the parent it had and
  // runs onComplete (also when a later Setup of this tooltip cuts it short, or the tooltip is destroyed).
  // The request is copied at once.
  engine::Task<void> Setup(const Args& args, std::function<void()> onComplete);

  void SetBox();
  // The first placement from `placement` on (wrapping) whose box fits the canvas; `placement` when none.
  Placement FindValidPlacement(Placement placement, const engine::RectTransform* target, float offset) const;
  // The box centre relative to the target's pivot.
  engine::Vector2 GetOffsetForPlacement(Placement placement, const engine::RectTransform* target, float offset) const;
  void PlaceArrow(Placement placement);
  bool IsPlacementValid(Placement placement, const engine::RectTransform* target, float offset) const;
  // A world point in the canvas rect's local space (the canvas is an overlay one).
  engine::Vector2 WorldToCanvasLocal(engine::Vector3 worldPos) const;

  const Args* CurrentArgs() const { return has_args_ ? &args_ : nullptr; }

 protected:
  void Awake() override;

 private:
  engine::Task<void> Run(std::function<void()> onComplete, engine::CancellationToken token);

  Args args_{std::string(), nullptr, Placement::Top, 0};
  bool has_args_ = false;
  engine::Ref<engine::Transform> old_parent_;
  bool on_target_ = false;  // parented under the target of its current (or cut) run
  engine::Ref<engine::RectTransform> canvas_rect_;
  engine::CancellationTokenSource run_;
  bool run_linked_ = false;  // run_ ends with the tooltip
  bool running_ = false;  // a run is between its start and its end
};

}  // namespace tovak::game
