#pragma once
// Slider: a value between minValue and maxValue (whole numbers when set), shown by a fill rect stretched
// from the start and a handle rect placed at the value, both as anchors inside their parents. A press
// moves the value to the pointer (a press on the handle keeps where it was grabbed) and a drag follows
// it at once, with no drag threshold. Members are set by the layout; handlers subscribe to onValueChanged.

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_hooks.h"

namespace tovak::engine {

class RectTransform;

class Slider : public Selectable,
               public IDragHandler,
               public IInitializePotentialDragHandler,
               public IRectTransformDimensionsChangeHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Event<float> onValueChanged;

  Direction direction() const { return direction_; }
  void SetDirection(Direction d);
  // Changing a bound or wholeNumbers clamps the value again (notifying a change).
  float minValue() const { return min_value_; }
  void SetMinValue(float v);
  float maxValue() const { return max_value_; }
  void SetMaxValue(float v);
  bool wholeNumbers() const { return whole_numbers_; }
  void SetWholeNumbers(bool v);

  float value() const { return value_; }
  // Clamped to the bounds and, with wholeNumbers, rounded half to even; invokes onValueChanged on a change.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // 0 at minValue, 1 at maxValue; 0 when the bounds are equal.
  float normalizedValue() const;
  void SetNormalizedValue(float v);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }
  void OnRectTransformDimensionsChange() override { UpdateVisuals(); }

 protected:
  void OnEnable() override;

 private:
  bool Horizontal() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft; }
  bool Reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
  bool MayDrag(const PointerEventData& e) const;
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& eventData);

  Direction direction_ = Direction::LeftToRight;
  float min_value_ = 0;
  float max_value_ = 1;
  bool whole_numbers_ = false;
  float value_ = 0;
  Vector2 grab_offset_;
};

}  // namespace tovak::engine
