#pragma once
// WidthDrivenRotation: turns a label and sizes its font from the width of a reference rect: narrow rects
// get the angle and font size set for widthAtMin, wide ones those for widthAtMax, in between along
// `response`. The owner calls Apply after it has resized the reference. Members are set by the layout;
// main thread only.

#include "engine/animation/animation_curve.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace tovak::engine {
class Transform;
}

namespace tovak::game {

class WidthDrivenRotation : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> referenceRect;
  engine::Ref<engine::RectTransform> targetRect;
  float widthAtMin = 200;
  float widthAtMax = 800;
  float angleAtMinWidth = 90;
  float angleAtMaxWidth = 0;
  float minFontSize = 14;
  float maxFontSize = 36;
  bool clamp = true;
  bool inverse = false;
  engine::AnimationCurve response = engine::AnimationCurve::Linear(0, 0, 1, 1);
  engine::Vector3 rotationAxis{0, 0, 1};
  engine::Ref<engine::Text> tmpText;  // may be unset

  // Logs an error and changes nothing without a reference or a target rect.
  void Apply();

  // The eased position between the two widths, 0 to 1, for a reference of that width.
  float EasedAmount(float referenceWidth) const;
};

}  // namespace tovak::game
