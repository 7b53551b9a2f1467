/*
 * Keeps a value within a range and shows it by moving the anchors of a fill and a handle inside
 * their parents. A press or drag goes the other way: UpdateDrag turns the pointer position into a
 * fraction of the track and passes it to SetNormalizedValue. Set stores the clamped value, redraws
 * and then notifies.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace tovak::engine {
namespace {

RectTransform* ParentRect(const RectTransform* r) { return r ? dynamic_cast<RectTransform*>(r->parent()) : nullptr; }
float At(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAt(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

}  // namespace

void Slider::SetDirection(Direction d) {
  if (direction_ == d) return;
  direction_ = d;
  UpdateVisuals();
}

// Set redraws only when the value changes, but a new limit moves the fraction even if the value
// stays. With value 5 in 0 to 10, raising the minimum to 4 takes it from 0.5 to 1/6, hence the
// extra UpdateVisuals.
void Slider::SetMinValue(float v) {
  if (min_value_ == v) return;
  min_value_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (max_value_ == v) return;
  max_value_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
  if (whole_numbers_ == v) return;
  whole_numbers_ = v;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::Clamp(float v) const {
  float c = Mathf::Clamp(v, min_value_, max_value_);
  if (whole_numbers_) c = std::nearbyint(c);  // the default rounding mode: halves to even
  return c;
}

// Compares after clamping, so asking for 12 when already at a maximum of 10 notifies nobody.
// Listeners run last and see the new value and visuals.
void Slider::Set(float v, bool notify) {
  const float c = Clamp(v);
  if (c == value_) return;
  value_ = c;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  if (Mathf::Approximately(min_value_, max_value_)) return 0;
  return Mathf::InverseLerp(min_value_, max_value_, value_);
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(min_value_, max_value_, v)); }

// At t = 0.3 the fill spans anchors 0 to 0.3, or 0.7 to 1 when reversed; a Filled image keeps the
// full span and changes its fill amount instead. Both handle anchors meet at one point on the
// axis.
void Slider::UpdateVisuals() {
  const int axis = Horizontal() ? 0 : 1;
  const float t = normalizedValue();
  if (RectTransform* fill = fillRect.get(); fill && ParentRect(fill)) {
    Vector2 lo = Vector2::zero(), hi = Vector2::one();
    auto* image = fill->gameObject()->GetComponent<Image>();
    if (image && image->type == Image::Type::Filled) {
      image->SetFillAmount(t);
    } else if (Reversed()) {
      SetAt(lo, axis, 1 - t);
    } else {
      SetAt(hi, axis, t);
    }
    fill->SetAnchorMin(lo);
    fill->SetAnchorMax(hi);
  }
  if (RectTransform* handle = handleRect.get(); handle && ParentRect(handle)) {
    Vector2 lo = Vector2::zero(), hi = Vector2::one();
    SetAt(lo, axis, Reversed() ? 1 - t : t);
    SetAt(hi, axis, Reversed() ? 1 - t : t);
    handle->SetAnchorMin(lo);
    handle->SetAnchorMax(hi);
  }
}

bool Slider::MayDrag(const PointerEventData& e) const {
  return isActiveAndEnabled() && IsInteractable() && e.button == InputButton::Left;
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  if (!MayDrag(eventData)) return;
  Selectable::OnPointerDown(eventData);
  grab_offset_ = Vector2::zero();
  RectTransform* handle = handleRect.get();
  const Vector2 press = eventData.pointerPressRaycast.screenPosition;
  if (handle && ParentRect(handle) && RectTransformUtility::RectangleContainsScreenPoint(*handle, press)) {
    Vector2 local;
    // Keeping the grabbed point's offset stops the value from jumping when the handle is pressed
    // off-centre; a press elsewhere moves the value at once.
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*handle, press, local)) grab_offset_ = local;
  } else {
    UpdateDrag(eventData);
  }
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (MayDrag(eventData)) UpdateDrag(eventData);
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
  RectTransform* clickRect = ParentRect(handleRect.get());
  if (!clickRect) clickRect = ParentRect(fillRect.get());
  const int axis = Horizontal() ? 0 : 1;
  if (!clickRect) return;
  const Rect area = clickRect->rect();
  // Guards the division below. On a track 200 wide starting at -100, a pointer at 50 grabbed 10
  // off gives (150 - 10) / 200 = 0.7, or 0.3 when reversed.
  if (At(area.size(), axis) <= 0) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*clickRect, eventData.position, local)) return;
  local -= area.position();
  const float t = Mathf::Clamp01(At(local - grab_offset_, axis) / At(area.size(), axis));
  SetNormalizedValue(Reversed() ? 1 - t : t);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Brings the stored value into range silently; the redraw follows because Set returns early when
  // nothing changed.
  Set(value_, false);
  UpdateVisuals();
}

}  // namespace tovak::engine
